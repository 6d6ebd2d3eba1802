/*
 * Parses colour-tagged text and compares the displayed text and its colour spans with expected
 * values, then checks the table that turns colour names into colours. Parsing reads that table, so
 * a renamed colour shows up in later parses until the names are reset or the game context that set
 * them ends. The last test covers UTF-8 decoding, where each undecodable byte turns into one
 * U+FFFD.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/text/rich_text.h"
#include "engine/text/utf8.h"

using namespace engine;

namespace {

constexpr Color kRed = Color::Hex(0xff0000), kBlue = Color::Hex(0x0000ff);

// Span positions are half-open and count codepoints of the displayed text, not bytes of the
// source: in "나는 학생" the blue word is 3 to 5, although its first byte is at offset 7.
struct RichCase {
    const char* source;
    const char* displayed;
    std::vector<ColorSpan> spans;
};

std::ostream& operator<<(std::ostream& os, const RichCase& c) { return os << c.source; }

class RichTextParse : public ::testing::TestWithParam<RichCase> {};

// Flattens spans into one string, so a mismatch prints readably and order and count are compared
// too. No spans give an empty string, so a case listing {} fails if the parser returns any.
std::string Describe(const std::vector<ColorSpan>& spans)
{
    std::string s;
    for (const ColorSpan& sp : spans)
        s += "[" + std::to_string(sp.begin) + "," + std::to_string(sp.end) + ") #" + std::to_string(sp.color.r) +
             "," + std::to_string(sp.color.g) + "," + std::to_string(sp.color.b) + "," +
             std::to_string(sp.color.a) + " ";
    return s;
}

} // namespace

TEST_P(RichTextParse, StripsBalancedTagsAndKeepsTheRestAsText)
{
    const RichCase& c = GetParam();
    RichTextResult r = RichText::Parse(c.source);
    EXPECT_EQ(r.text, c.displayed);
    EXPECT_EQ(Describe(r.spans), Describe(c.spans));
}

// Nested colours come out as consecutive spans that don't overlap: the inner blue splits the outer
// red into 1-2 and 3-4. An unclosed tag stays in the displayed text and shifts what follows: the
// 11 characters of "<color=red>" and the "a" put the blue "b" at 12.
INSTANTIATE_TEST_SUITE_P(Cases, RichTextParse, ::testing::Values(
    RichCase{"plain 글자", "plain 글자", {}},
    RichCase{"<color=red>赤</color>い", "赤い", {{0, 1, kRed}}},
    RichCase{"나는 <color=blue>학생</color>", "나는 학생", {{3, 5, kBlue}}},
    RichCase{"<color=#00ff80>ok</color>", "ok", {{0, 2, Color::Hex(0x00ff80)}}},
    RichCase{"<color=#11223344>x</color>", "x", {{0, 1, {0x11, 0x22, 0x33, 0x44}}}},
    RichCase{"<color=#AbCdEf>x</color>", "x", {{0, 1, Color::Hex(0xabcdef)}}},
    RichCase{"<COLOR=Red>x</Color>", "x", {{0, 1, kRed}}},
    RichCase{"<color=\"red\">x</color>", "x", {{0, 1, kRed}}},
    RichCase{"a<color=red>b<color=blue>c</color>d</color>e", "abcde",
             {{1, 2, kRed}, {2, 3, kBlue}, {3, 4, kRed}}},
    RichCase{"<color=red></color>", "", {}},
    // Malformed: shown exactly as written.
    RichCase{"<color=sky>x</color>", "<color=sky>x</color>", {}},             // unknown name
    RichCase{"<color=#ff00zz>x</color>", "<color=#ff00zz>x</color>", {}},     // bad hex digit
    RichCase{"<color=#fff>x</color>", "<color=#fff>x</color>", {}},           // 3 digits
    RichCase{"<color=>x</color>", "<color=>x</color>", {}},                   // empty value
    RichCase{"<color=red x", "<color=red x", {}},                             // no '>'
    RichCase{"<color=red x</color>", "<color=red x</color>", {}},             // '>' only in the next tag
    RichCase{"a</color>b", "a</color>b", {}},                                 // close without open
    RichCase{"<color=red>ab", "<color=red>ab", {}},                           // never closed
    RichCase{"<color=red>a<color=blue>b</color>", "<color=red>ab", {{12, 13, kBlue}}},  // outer unclosed
    RichCase{"<b>굵게</b>", "<b>굵게</b>", {}},                                // other tags are text
    RichCase{"<color=red>\xE3</color>\x81", "\xEF\xBF\xBD\xEF\xBF\xBD", {{0, 1, kRed}}}));  // split bytes stay apart

TEST(RichText, GameCanRenameAColour)
{
    const Color gold = Color::Hex(0xb8860b);
    RichText::SetNamedColor("Yellow", gold);
    RichTextResult r = RichText::Parse("<color=yellow>중요</color>");
    // Resets before the assertions, because a failed ASSERT leaves the test at once and would keep
    // the renamed colour for later tests. The parsed span still holds gold afterwards.
    RichText::ResetNamedColors();
    ASSERT_EQ(r.spans.size(), 1u);
    EXPECT_EQ(r.spans[0].color, gold);
    EXPECT_EQ(RichText::NamedColor("yellow"), Color::Hex(0xffff00));
}

// A name is the running game's: the next game (or test) reads the usual table.
TEST(RichText, ARenamedColourEndsWithItsGame)
{
    {
        // The inner block ends the context before the last check; no reset is called, so the usual
        // yellow can only return through the context's end.
        engine::Context game;
        RichText::SetNamedColor("yellow", Color::Hex(0xb8860b));
        EXPECT_EQ(RichText::NamedColor("yellow"), Color::Hex(0xb8860b));
    }
    EXPECT_EQ(RichText::NamedColor("yellow"), Color::Hex(0xffff00));
}

TEST(RichText, KnowsUnityNames)
{
    struct Named { const char* name; uint32_t rgb; };
    const Named names[] = {
        {"red", 0xff0000},     {"yellow", 0xffff00}, {"green", 0x008000},  {"blue", 0x0000ff},
        {"white", 0xffffff},   {"black", 0x000000},  {"orange", 0xffa500}, {"grey", 0x808080},
        {"cyan", 0x00ffff},    {"aqua", 0x00ffff},   {"magenta", 0xff00ff}, {"fuchsia", 0xff00ff},
        {"lime", 0x00ff00},    {"navy", 0x000080},   {"purple", 0x800080}, {"brown", 0xa52a2a},
        {"silver", 0xc0c0c0},  {"teal", 0x008080},   {"maroon", 0x800000}, {"olive", 0x808000},
        {"darkblue", 0x0000a0}, {"lightblue", 0xadd8e6},
    };
    for (const Named& n : names) EXPECT_EQ(RichText::NamedColor(n.name), Color::Hex(n.rgb)) << n.name;
}

TEST(Utf8, BadBytesBecomeOneReplacementEach)
{
    struct Case { const char* bytes; std::u32string want; };
    // Literals such as "a\xFF" "b" are split because a hex escape takes in all hex digits that
    // follow, and "b" is one.
    const Case cases[] = {
        {"a\xFF" "b", U"a\uFFFDb"},
        {"\xE3\x81", U"\uFFFD\uFFFD"},             // truncated at the end
        {"\xE3\x81" "a", U"\uFFFD\uFFFDa"},        // continuation missing
        {"\xC0\xAF", U"\uFFFD\uFFFD"},             // overlong '/'
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},   // surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},   // beyond U+10FFFF
        {"한こ漢\xF0\x9F\x98\x80", U"한こ漢\U0001F600"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeUtf8(c.bytes), c.want) << c.bytes;
        // Starts from the expected codepoints, as replaced bytes can't be recovered; U+FFFD itself
        // encodes to valid UTF-8 and survives the trip.
        EXPECT_EQ(DecodeUtf8(EncodeUtf8(c.want)), c.want) << "round trip of " << c.bytes;
    }
}
