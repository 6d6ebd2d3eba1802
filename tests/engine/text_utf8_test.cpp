#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/utf8.h"

using namespace engine;

namespace {

// Bad input the story typing, the final answers of chapter four and the Korean particle rule
// once each read their own way (a typed line swallowing the byte after a cut sequence, an
// overlong form counted as one letter, a surrogate taken for a codepoint). One rule now.
struct Utf8Case {
    const char* name;
    std::string bytes;
    size_t firstLength;                  // Utf8SequenceLength(bytes, 0)
    std::vector<std::string> pieces;     // Utf8Pieces
    std::optional<char32_t> last;        // LastCodepoint
};

void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }

class Utf8Walk : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Walk, EveryWalkerAgreesOnWhereCodepointsStart)
{
    const Utf8Case& c = GetParam();
    EXPECT_EQ(Utf8SequenceLength(c.bytes, 0), c.firstLength);
    std::vector<std::string> pieces;
    for (std::string_view p : Utf8Pieces(c.bytes)) pieces.emplace_back(p);
    EXPECT_EQ(pieces, c.pieces);
    EXPECT_EQ(LastCodepoint(c.bytes), c.last);
    // Decoding gives one codepoint a piece: the typing shows as many steps as the layout has.
    EXPECT_EQ(DecodeUtf8(c.bytes).size(), c.pieces.size());
}

INSTANTIATE_TEST_SUITE_P(Cases, Utf8Walk, ::testing::Values(
    Utf8Case{"Empty", "", 0, {}, std::nullopt},
    Utf8Case{"Ascii", "ab", 1, {"a", "b"}, U'b'},
    Utf8Case{"Hangul", "각", 3, {"각"}, U'각'},
    Utf8Case{"Emoji", "\xF0\x9F\x98\x80", 4, {"\xF0\x9F\x98\x80"}, U'\U0001F600'},
    // A cut sequence followed by a letter: the letter stays a piece of its own.
    Utf8Case{"TruncatedThenAscii", "\xE3\x81" "(", 0, {"\xE3", "\x81", "("}, U'('},
    Utf8Case{"TruncatedAtEnd", "a\xE3\x81", 1, {"a", "\xE3", "\x81"}, std::nullopt},
    Utf8Case{"OverlongSlash", "\xC0\xAF", 0, {"\xC0", "\xAF"}, std::nullopt},
    // 각 written in four bytes: not a Hangul syllable (so no final consonant either).
    Utf8Case{"OverlongHangul", "\xF0\x8A\xB0\x81", 0, {"\xF0", "\x8A", "\xB0", "\x81"}, std::nullopt},
    Utf8Case{"Surrogate", "\xED\xA0\x80", 0, {"\xED", "\xA0", "\x80"}, std::nullopt},
    Utf8Case{"BeyondUnicode", "\xF4\x90\x80\x80", 0, {"\xF4", "\x90", "\x80", "\x80"}, std::nullopt},
    Utf8Case{"StrayContinuation", "\x80" "a", 0, {"\x80", "a"}, U'a'},
    Utf8Case{"FiveByteLead", "\xF8\x88\x80\x80\x80", 0, {"\xF8", "\x88", "\x80", "\x80", "\x80"}, std::nullopt},
    Utf8Case{"LoneContinuationsAtEnd", "a\x80\x80\x80\x80", 1, {"a", "\x80", "\x80", "\x80", "\x80"}, std::nullopt}),
    [](const ::testing::TestParamInfo<Utf8Case>& info) { return std::string(info.param.name); });

TEST(Utf8, PiecesJoinBackToTheText)
{
    const std::string text = "か\xE3\x81" "한\xC0\xAF!\xF0\x9F";
    std::string joined;
    for (std::string_view p : Utf8Pieces(text)) joined += p;
    EXPECT_EQ(joined, text);
}

} // namespace
