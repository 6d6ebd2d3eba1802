#pragma once
// UTF-8 to codepoints and back. Text files and labels hold UTF-8; layout works on codepoints.
// Decoding never fails: each byte that does not start a valid sequence (bad lead, missing
// continuation, overlong form, surrogate, beyond U+10FFFF) becomes one U+FFFD.
#include <string>
#include <string_view>

namespace engine {

inline constexpr char32_t kReplacementChar = 0xFFFD;

std::u32string DecodeUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t codepoint);
std::string EncodeUtf8(std::u32string_view codepoints);

} // namespace engine
