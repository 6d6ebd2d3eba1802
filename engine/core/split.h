#pragma once
// Cuts text at every `at`: n separators give n + 1 pieces, empty ones kept, so "" is one empty
// piece and "a,,b" is three. The loaders of story scripts, quiz entries and answers all cut
// their lines this way.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

std::vector<std::string> Split(std::string_view text, char at);

} // namespace engine
