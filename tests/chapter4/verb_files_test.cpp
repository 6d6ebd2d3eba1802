// Chapter four's verb files: the shipped ones pass the linter, the linter's conjugation gives
// the standard forms (its exceptions included), each kind of fault is found and named with its
// file and line, and the reader shows what is sound in a faulty file.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "chapter4/verb_lint.h"
#include "chapter4/verb_table.h"
#include "engine/platform/resources.h"

namespace {

TEST(VerbFiles, ShippedFilesAreCleanAndHaveTheFullTable)
{
    // Comparing with an empty list, not just asking whether it is empty, makes a failure print the
    // faults themselves.
    EXPECT_EQ(VerbLint::CheckAssets(), std::vector<std::string>{});
    std::optional<std::string> table = engine::Resources::LoadTextAsset(VerbTable::kTableAsset);
    std::optional<std::string> explain = engine::Resources::LoadTextAsset(VerbTable::kExplainAsset);
    ASSERT_TRUE(table && explain);
    // "t" and "e" stand in for the file names and matter just for the wording of faults.
    VerbTableRead read = VerbTable::Read(*table, *explain, VerbTable::kRows, "t", "e");
    EXPECT_TRUE(read.faults.empty()) << ::testing::PrintToString(read.faults);
    for (size_t r = 0; r < read.rows.size(); ++r)
        for (size_t c = 0; c < VerbTable::kColumns; ++c) {
            // Read fills a missing cell with an empty string, so the row count alone would not
            // show a gap.
            EXPECT_FALSE(read.rows[r].sources[c].empty()) << "row " << r << " cell " << c;
            EXPECT_FALSE(read.rows[r].explains[c].empty()) << "row " << r << " cell " << c;
        }
}

// The eight forms are columns 1 to 8 of the table; column 0 holds the verb. Square brackets
// enclose the kana that change with the form.
struct ConjugationCase {
    const char* verb;
    std::array<const char*, 8> cells;   // ない, う, ます, て, 終止, こと, ば, 命令
};

class Conjugation : public ::testing::TestWithParam<ConjugationCase> {};

TEST_P(Conjugation, GivesTheStandardGodanForms)
{
    const ConjugationCase& c = GetParam();
    // GodanCells returns nothing for a word it cannot conjugate, so the result is checked before
    // it is opened.
    std::optional<std::array<std::string, 8>> got = VerbLint::GodanCells(c.verb);
    ASSERT_TRUE(got) << c.verb;
    for (size_t k = 0; k < 8; ++k) EXPECT_EQ((*got)[k], c.cells[k]) << c.verb << " form " << k;
}

// The irregular ones matter most: 行く has 行[っ]て where 書く has 書[い]て, ある loses its stem and gives
// [な]い, and 会う takes わ, not あ, before ない. 帰る looks like an ichidan verb but conjugates as godan.
// ぐ, ぬ and ぶ turn て into で.
INSTANTIATE_TEST_SUITE_P(Verbs, Conjugation, ::testing::Values(
    ConjugationCase{"書く", {"書[か]ない", "書[こ]う", "書[き]ます", "書[い]て", "書[く]", "書[く]こと", "書[け]ば", "書[け]"}},
    ConjugationCase{"行く", {"行[か]ない", "行[こ]う", "行[き]ます", "行[っ]て", "行[く]", "行[く]こと", "行[け]ば", "行[け]"}},
    ConjugationCase{"ある", {"[な]い", "あ[ろ]う", "あ[り]ます", "あ[っ]て", "あ[る]", "あ[る]こと", "あ[れ]ば", "あ[れ]"}},
    ConjugationCase{"会う", {"会[わ]ない", "会[お]う", "会[い]ます", "会[っ]て", "会[う]", "会[う]こと", "会[え]ば", "会[え]"}},
    ConjugationCase{"泳ぐ", {"泳[が]ない", "泳[ご]う", "泳[ぎ]ます", "泳[い]で", "泳[ぐ]", "泳[ぐ]こと", "泳[げ]ば", "泳[げ]"}},
    ConjugationCase{"話す", {"話[さ]ない", "話[そ]う", "話[し]ます", "話[し]て", "話[す]", "話[す]こと", "話[せ]ば", "話[せ]"}},
    ConjugationCase{"待つ", {"待[た]ない", "待[と]う", "待[ち]ます", "待[っ]て", "待[つ]", "待[つ]こと", "待[て]ば", "待[て]"}},
    ConjugationCase{"死ぬ", {"死[な]ない", "死[の]う", "死[に]ます", "死[ん]で", "死[ぬ]", "死[ぬ]こと", "死[ね]ば", "死[ね]"}},
    ConjugationCase{"遊ぶ", {"遊[ば]ない", "遊[ぼ]う", "遊[び]ます", "遊[ん]で", "遊[ぶ]", "遊[ぶ]こと", "遊[べ]ば", "遊[べ]"}},
    ConjugationCase{"帰る", {"帰[ら]ない", "帰[ろ]う", "帰[り]ます", "帰[っ]て", "帰[る]", "帰[る]こと", "帰[れ]ば", "帰[れ]"}}));

TEST(Conjugation, RefusesWhatIsNoGodanVerb)
{
    // None of these ends in a kana that a godan verb can end in: nothing at all, か, a kanji and
    // the long vowel mark.
    for (const char* word : {"", "静か", "見", "ー"}) EXPECT_FALSE(VerbLint::GodanCells(word)) << word;
    // The verb ends at the full-width bracket of its reading or, where there is no reading, at the
    // space before the meaning.
    EXPECT_EQ(VerbLint::DictionaryForm("書く（かく） 쓰다"), "書く");
    EXPECT_EQ(VerbLint::DictionaryForm("ある 있다"), "ある");
}

// A table of nine verbs, one per ending, with its explanations; cases break one thing each.
std::string Header()
{
    // Header cells are plain letters: the first three lines are not conjugated, and the letters
    // come back in the faults, where cell 8 is "h".
    std::string h;
    for (int r = 0; r < 3; ++r) h += "a,b,c,d,e,f,g,h,i,\n";
    return h;
}
// The order counts: Table swaps out the line of index 1, 書く, so a case that puts another verb
// there also loses the ending く.
const char* const kNine[] = {"会う", "書く", "泳ぐ", "話す", "待つ", "死ぬ", "遊ぶ", "読む", "取る"};
std::string VerbLine(const std::string& verb)
{
    std::string line = verb + " 뜻,";
    // The forms come from the linter itself, so a built line agrees with it by construction;
    // whether they are right is the business of the Conjugation tests. The verb must be one that
    // GodanCells accepts, as the result is opened unchecked.
    const std::array<std::string, 8> cells = *VerbLint::GodanCells(verb);
    for (const std::string& cell : cells) line += cell + ",";
    return line + "\n";
}
// Nine explanations to a line, each with its comma, so that Explain(23) matches a full table.
std::string Explain(size_t lines)
{
    std::string e;
    for (size_t i = 0; i < lines; ++i) e += "설명,설명,설명,설명,설명,설명,설명,설명,설명,\n";
    return e;
}
// 23 rows: the header, the nine verbs, then eleven more of the first.
std::string Table(const std::string& replaceRow4 = "")
{
    std::string t = Header();
    for (int i = 0; i < 20; ++i) {
        const std::string line = VerbLine(kNine[i < 9 ? i : 0]);
        // i == 1 is the fifth line of the text, after three header lines and 会う. That is why the
        // cases expect t.txt:5, while the parameter's 4 counts from zero.
        t += i == 1 && !replaceRow4.empty() ? replaceRow4 : line;
    }
    return t;
}

struct LintCase {
    const char* what;
    std::string table, explain;
    std::vector<std::string> faults;
};
void PrintTo(const LintCase& c, std::ostream* os) { *os << c.what; }

class VerbLintFaults : public ::testing::TestWithParam<LintCase> {};

TEST_P(VerbLintFaults, NamesFileAndLine)
{
    // The whole list is compared, so a missing fault, an extra one or a different order all fail.
    EXPECT_EQ(VerbLint::Check(GetParam().table, GetParam().explain, "t.txt", "e.txt"), GetParam().faults);
}

// A wrong form still teaches its ending, so it gives one fault; a line with too few cells or with
// no godan verb does not, so く is reported missing too. The eight-cell line does contain 書[け], but
// without a comma behind it that cell does not count. Twenty rows are 3 headers and 17 verbs,
// which still cover the nine endings. A short explanation line gives one fault for its length and
// one for each empty cell.
INSTANTIATE_TEST_SUITE_P(Table, VerbLintFaults, ::testing::Values(
    LintCase{"clean", Table(), Explain(23), {}},
    LintCase{"carriage returns after the last comma read the same",
             [] { std::string t = Table(); for (size_t at = t.find(",\n"); at != std::string::npos; at = t.find(",\n", at + 3)) t.replace(at, 2, ",\r\n"); return t; }(),
             Explain(23), {}},
    LintCase{"a wrong form", Table("書く 쓰다,書[か]ない,書[こ]う,書[き]ます,書[き]て,書[く],書[く]こと,書[け]ば,書[け],\n"), Explain(23),
             {"t.txt:5: cell 5 of 書く is \"書[き]て\", the conjugation gives \"書[い]て\""}},
    LintCase{"an ichidan slip", Table("帰る 돌아가다,帰ない,帰[ろ]う,帰[り]ます,帰[っ]て,帰[る],帰[る]こと,帰[れ]ば,帰[れ],\n"), Explain(23),
             {"t.txt:5: cell 2 of 帰る is \"帰ない\", the conjugation gives \"帰[ら]ない\"", "t.txt: no verb ends in く: the table teaches all nine endings"}},
    LintCase{"eight cells", Table("書く 쓰다,書[か]ない,書[こ]う,書[き]ます,書[い]て,書[く],書[く]こと,書[け]ば,書[け]\n"), Explain(23),
             {"t.txt:5: 8 cells, a row needs 9, each followed by a comma", "t.txt: no verb ends in く: the table teaches all nine endings"}},
    LintCase{"not a godan verb", Table("静か 조용하다,a,b,c,d,e,f,g,h,\n"), Explain(23),
             {"t.txt:5: \"静か\" does not end in a godan ending (う く ぐ す つ ぬ ぶ む る)",
              "t.txt: no verb ends in く: the table teaches all nine endings"}},
    LintCase{"twenty rows", Header() + [] { std::string s; for (int i = 0; i < 17; ++i) s += VerbLine(kNine[i % 9]); return s; }(),
             Explain(20), {"t.txt:21: no row; the table needs 23 rows, the file has 20"}},
    LintCase{"an explanation line missing", Table(), Explain(22), {"e.txt:23: no explanation line for table row 23"}},
    LintCase{"an explanation line too short", Table(), Explain(1) + "설명,설명,설명,설명,설명,설명,설명,\n" + Explain(21),
             {"e.txt:2: 7 explanations, a row needs 9",
              "e.txt:2: no explanation for cell 8 \"h\"", "e.txt:2: no explanation for cell 9 \"i\""}},
    LintCase{"a cell without its explanation", Table(), Explain(1) + "설명,설명,,설명,설명,설명,설명,설명,설명,\n" + Explain(21),
             {"e.txt:2: no explanation for cell 3 \"c\""}}));

struct HighlightCase {
    const char* text;
    const char* shown;
};
class Highlight : public ::testing::TestWithParam<HighlightCase> {};

TEST_P(Highlight, DrawsBracketsYellowAndKeepsThem)
{
    EXPECT_EQ(VerbTable::Highlight(GetParam().text), GetParam().shown);
}

// A bracket pair with a colon inside is a reading and stays untouched, unless another opening
// bracket comes before the closing one. Otherwise each bracket is handled alone, so "a]b[" gets a
// closing tag and an opening tag in the wrong order.
INSTANTIATE_TEST_SUITE_P(Cells, Highlight, ::testing::Values(
    HighlightCase{"書[か]ない", "書[<color=yellow>か</color>]ない"},
    HighlightCase{"[あ]段", "[<color=yellow>あ</color>]段"},
    HighlightCase{"기본형", "기본형"},
    HighlightCase{"", ""},
    HighlightCase{"[な]い [ん]で", "[<color=yellow>な</color>]い [<color=yellow>ん</color>]で"},
    HighlightCase{"[会わない] 예) [友達:ともだち]に", "[<color=yellow>会わない</color>] 예) [友達:ともだち]に"},   // a reading stays for the ruby
    HighlightCase{"[a:b [c]", "[<color=yellow>a:b [<color=yellow>c</color>]"},   // no reading across a bracket
    HighlightCase{"a]b[", "a</color>]b[<color=yellow>"}));

TEST(VerbTableRead, AFaultyLineShowsWhatIsSoundAndEmptyCellsForTheRest)
{
    // Three rows are asked for: the first has three cells, the second is complete, the third is
    // absent. There is one line of explanations.
    const std::string table = "a,b,c,\nd,e,f,g,h,i,j,k,l,\n";
    const std::string explain = "x,y,z,1,2,3,4,5,6,\n";
    VerbTableRead read = VerbTable::Read(table, explain, 3, "t.txt", "e.txt");
    ASSERT_EQ(read.rows.size(), 3u);
    // A short row is padded to nine, so code that draws the grid can index any column.
    EXPECT_EQ(read.rows[0].sources, (std::vector<std::string>{"a", "b", "c", "", "", "", "", "", ""}));
    EXPECT_EQ(read.rows[0].explains[2], "z");
    EXPECT_EQ(read.rows[1].sources, (std::vector<std::string>{"d", "e", "f", "g", "h", "i", "j", "k", "l"}));
    EXPECT_EQ(read.rows[1].explains, std::vector<std::string>(9, ""));
    EXPECT_EQ(read.rows[2].sources, std::vector<std::string>(9, ""));
    // Missing rows are named first, then faults row by row. Row 3 has no explanation either, but
    // as the row itself is absent that is not reported again.
    EXPECT_EQ(read.faults, (std::vector<std::string>{
                               "t.txt:3: no row; the table needs 3 rows, the file has 2",
                               "t.txt:1: 3 cells, a row needs 9, each followed by a comma",
                               "e.txt:2: no explanation line for table row 2",
                           }));
}

} // namespace
