#pragma once
// UTF-8 to codepoints and back. Text files and labels hold UTF-8; layout works on codepoints.
// Decoding never fails: each byte that does not start a valid sequence (bad lead, missing
// continuation, overlong form, surrogate, beyond U+10FFFF) becomes one U+FFFD.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

inline constexpr char32_t kReplacementChar = 0xFFFD;

std::u32string DecodeUtf8(std::string_view text);
// Bytes of the valid sequence starting at text[at], 0 when none starts there (the rule
// DecodeUtf8 follows). Every piece of code that walks UTF-8 by codepoints asks this.
size_t Utf8SequenceLength(std::string_view text, size_t at);
// The text cut into one piece per codepoint; a byte that starts no valid sequence is a piece
// of its own, so joining the pieces gives the text back unchanged.
std::vector<std::string_view> Utf8Pieces(std::string_view text);
// The last codepoint, or nullopt when the text is empty or does not end in a valid sequence.
std::optional<char32_t> LastCodepoint(std::string_view text);
void AppendUtf8(std::string& out, char32_t codepoint);
std::string EncodeUtf8(std::u32string_view codepoints);

} // namespace engine
