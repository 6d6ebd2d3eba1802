// libFuzzer target for the stored list of read story lines: refused, or ranges that encode
// back to the same lines.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "story/seen_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::optional<std::set<int>> lines = SeenLines::Decode(std::string(reinterpret_cast<const char*>(data), size));
    if (lines && SeenLines::Decode(SeenLines::Encode(*lines)) != lines) std::abort();
    return 0;
}
