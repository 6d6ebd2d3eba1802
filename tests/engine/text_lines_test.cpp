/*
 * Runs small texts through TextLines and compares what comes back, as "number:text" strings, with
 * a table of expectations for four sets of rules. The table goes through Lines, while a separate
 * test steps with Next and builds an error message from the line number it was given. Numbers
 * count physical lines from 1, so a skipped comment or blank line still uses up its number.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/text_lines.h"

using namespace engine;

namespace {

using Comment = LineRules::Comment;
constexpr LineRules kWords{true, Comment::tail, true};          // rigs, clips, controllers
constexpr LineRules kCommands{true, Comment::wholeLine, true};  // play files
constexpr LineRules kFields{false, Comment::wholeLine, true};   // quiz entries
constexpr LineRules kPlaces{false, Comment::none, false};       // crossword and verb files

struct LinesCase {
    const char* name;
    std::string text;
    LineRules rules;
    std::vector<std::string> want;   // "number:text"
};

void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }

class Lines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(Lines, GivesNumberedLinesByTheFormatsRules)
{
    const LinesCase& c = GetParam();
    std::vector<std::string> got;
    for (const TextLine& l : TextLines(c.text, "f.txt", c.rules).All())
        got.push_back(std::to_string(l.number) + ":" + std::string(l.text));
    EXPECT_EQ(got, c.want);
}

INSTANTIATE_TEST_SUITE_P(Cases, Lines, ::testing::Values(
    LinesCase{"Empty", "", kPlaces, {}},
    LinesCase{"OneLineFeed", "\n", kPlaces, {"1:"}},
    LinesCase{"FinalLineFeedStartsNoLine", "a\nb\n", kPlaces, {"1:a", "2:b"}},
    LinesCase{"NoFinalLineFeed", "a\nb", kPlaces, {"1:a", "2:b"}},
    LinesCase{"CrlfLikeLf", "a\r\n\r\nb\r\n", kPlaces, {"1:a", "2:", "3:b"}},
    LinesCase{"CarriageReturnAtTheVeryEnd", "a\r", kPlaces, {"1:a"}},
    LinesCase{"CarriageReturnInsideStays", "a\rb\n", kPlaces, {"1:a\rb"}},
    LinesCase{"ByteOrderMarkDropped", "\xEF\xBB\xBF" "a\n", kPlaces, {"1:a"}},
    LinesCase{"ByteOrderMarkOnlyAtTheStart", "a\n\xEF\xBB\xBF" "b", kPlaces, {"1:a", "2:\xEF\xBB\xBF" "b"}},
    LinesCase{"PlacesKeepSpacesAndHashes", " a # b \n\n", kPlaces, {"1: a # b ", "2:"}},
    LinesCase{"WordsTrimAndCutTailComments", "  part a # why\r\n# all\n\t\nz\t\n", kWords, {"1:part a", "4:z"}},
    LinesCase{"CommandsCutWholeLineCommentsOnly", " # note\ntype a#b \r\n\n", kCommands, {"2:type a#b"}},
    LinesCase{"FieldsKeepSpacesAndSkipEmptyLines", "#c\n  #x\r\n\na| b \n", kFields, {"2:  #x", "4:a| b "}}),
    [](const ::testing::TestParamInfo<LinesCase>& info) { return std::string(info.param.name); });

TEST(TextLines, ErrorsNameFileAndLine)
{
    TextLines lines("x\ny\n", "data/rigs/hiyori.rig");
    TextLine l;
    ASSERT_TRUE(lines.Next(l));
    ASSERT_TRUE(lines.Next(l));
    // Next reports its count through l.number, so the caller passes that number back to Error.
    // After two calls it is 2, the line holding "y".
    EXPECT_EQ(lines.Error(l.number, "unknown line \"y\""), "data/rigs/hiyori.rig:2: unknown line \"y\"");
    EXPECT_FALSE(lines.Next(l));
}

} // namespace
