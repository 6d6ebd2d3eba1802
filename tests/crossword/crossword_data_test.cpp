// The crossword's three files: the shipped ones build the grid the chapter needs, and every
// kind of bad file is reported once with its file and line while the sound part is kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crossword/crossword_data.h"

namespace {

// Checks how three comma-separated files (letters, question numbers, answers) become a
// CrosswordGrid. LoadCrossword reads the shipped files, while ParseCrossword gets strings built
// here, with these paths serving as names in its fault lines. Problems are collected in the grid's
// faults list and the usable questions stay playable; CheckCrosswordLayout is a separate step that
// compares a parsed grid with the word table. The bad-file cases each start from one sound trio
// and change a single file, so one fault of their own is expected.
const std::string kLetters = "data/lessons/Episode02_CrossWord01.txt";
const std::string kNumbers = "data/lessons/Episode02_CrossWord01_questionNum.txt";
const std::string kAnswers = "data/lessons/Episode02_CrossWord01_answer.txt";

// A small fixture in the files' formats: row 0 holds question 1's word, the rest blocks.
std::string Grid(const std::vector<std::string>& rows)
{
    std::string text;
    for (const std::string& r : rows) text += r + "\n";
    return text;
}
// Fifteen commas make the sixteen empty fields a row needs.
const std::string kBlankRow = ",,,,,,,,,,,,,,,";

// Loads a new grid on each call, so a test may alter its copy without touching another's.
CrosswordGrid Shipped() { return LoadCrossword(); }

bool Contains(const std::vector<std::string>& lines, const std::string& part)
{
    for (const std::string& l : lines)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

TEST(CrosswordFiles, ShippedFilesParseWholeAndHoldEveryWordAtItsCells)
{
    const CrosswordGrid g = Shipped();
    EXPECT_TRUE(g.faults.empty()) << Joined(g.faults);
    // Parsing alone does not show that the letters spell the right words, so the layout check runs
    // as well.
    EXPECT_TRUE(CheckCrosswordLayout(g, kLetters, kNumbers).empty()) << Joined(CheckCrosswordLayout(g, kLetters, kNumbers));
    ASSERT_TRUE(g.lettersRead);
    EXPECT_EQ(g.PlayableCount(), kCrosswordQuestions);
    for (int q = 0; q < kCrosswordQuestions; ++q) {
        // Arrays count from 0 and questions from 1, so answers[0] belongs to question 1. Field 1
        // is the answer and field 2 the clue.
        EXPECT_EQ(g.answers[size_t(q)][1], CrosswordTables::Words()[size_t(q)].word) << "question " << q + 1;
        EXPECT_FALSE(g.answers[size_t(q)][2].empty()) << "question " << q + 1 << " has a clue";
    }
}

// Row and column count from 0. A number of 0 means that the cell carries none.
struct CellCase {
    int row, column;
    const char* letter;   // "" for a block
    int number;
};

class ShippedCell : public ::testing::TestWithParam<CellCase> {};

TEST_P(ShippedCell, HoldsItsLetterAndNumber)
{
    // Static, so the files are read once for all cases; const keeps one case from changing the
    // grid for the next.
    static const CrosswordGrid g = Shipped();
    const CellCase& c = GetParam();
    EXPECT_EQ(g.letters[size_t(c.row)][size_t(c.column)], c.letter);
    EXPECT_EQ(g.numbers[size_t(c.row)][size_t(c.column)], c.number);
}

INSTANTIATE_TEST_SUITE_P(Cells, ShippedCell, ::testing::Values(
    CellCase{0, 0, "お", 1},     // questions 1 and 7 start here: 7 is numbered a cell lower
    CellCase{1, 0, "は", 7},
    CellCase{0, 4, "", 0},       // a block
    CellCase{2, 10, "す", 0},    // question 3 ends where 11 runs down
    CellCase{3, 10, "む", 4},    // question 4 has no cell of its own: numbered at a crossing
    CellCase{3, 11, "り", 12},
    CellCase{1, 12, "さ", 2},
    CellCase{1, 13, "よ", 14},
    CellCase{5, 5, "ん", 0},
    CellCase{5, 15, "", 0}));

TEST(CrosswordFiles, QuestionsAtACellFollowTheWordTable)
{
    // The result lists the words running through a cell, in rising order, whether or not the cell
    // is numbered: 7 is found at (0, 0), though its number stands at (1, 0).
    EXPECT_EQ(CrosswordTables::QuestionsAt(0, 0), (std::vector<int>{1, 7}));
    EXPECT_EQ(CrosswordTables::QuestionsAt(3, 10), (std::vector<int>{4, 11}));
    EXPECT_EQ(CrosswordTables::QuestionsAt(2, 1), (std::vector<int>{3}));
    EXPECT_TRUE(CrosswordTables::QuestionsAt(0, 4).empty());
    // Every answer the grid holds is one of its question's three choices.
    for (int q = 0; q < kCrosswordQuestions; ++q) {
        const auto& choices = CrosswordTables::Choices()[size_t(q)];
        const std::string& word = CrosswordTables::Words()[size_t(q)].word;
        EXPECT_TRUE(word == choices[0] || word == choices[1] || word == choices[2]) << "question " << q + 1;
    }
}

// One broken set of files and what must be left of it: the part of the fault line to find, whether
// the letters count as read, and how many questions can still be played.
struct FaultCase {
    const char* name;
    std::string letters, numbers, answers;   // "-" : the file is missing
    const char* fault;                        // a part of the one fault line expected
    bool lettersRead;
    int playable;
};

// Question 1's word fills the first four cells; the other twelve are blocks.
const std::string kRow0 = "お,お,き,い,,,,,,,,,,,,";
const std::string kLettersOk = Grid({kRow0, kBlankRow, kBlankRow, kBlankRow, kBlankRow, kBlankRow});
const std::string kNumbersOk = Grid({"1,,,,,,,,,,,,,,,", kBlankRow, kBlankRow, kBlankRow, kBlankRow, kBlankRow});
// Only question 1 gets an answer line, so a fixture can have at most one playable question.
const std::string kAnswersOk = "1,おおきい,「크다」\n";

class CrosswordFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(CrosswordFault, IsReportedOnceWithFileAndLineAndTheRestKept)
{
    const FaultCase& c = GetParam();
    // Turns "-" into a null pointer, which stands for a missing file. It takes a reference so that
    // the pointer leads to the string inside the test parameter, which outlives the call.
    auto arg = [](const std::string& s) { return s == "-" ? nullptr : &s; };
    const CrosswordGrid g = ParseCrossword(arg(c.letters), kLetters, arg(c.numbers), kNumbers, arg(c.answers), kAnswers);
    // Questions 2 to 14 have no answer line in the fixtures: one fault each, then the case's own.
    std::vector<std::string> own;
    // The thirteen faults for questions 2 to 14 come from the small fixture itself and would drown
    // the one being tested.
    for (const std::string& f : g.faults)
        if (f.find(": no line for question") == std::string::npos) own.push_back(f);
    // Exactly one, and an ASSERT because own[0] is read next.
    ASSERT_EQ(own.size(), 1u) << c.name << "\n" << Joined(own);
    EXPECT_NE(own[0].find(c.fault), std::string::npos) << c.name << ": " << own[0];
    EXPECT_EQ(g.lettersRead, c.lettersRead) << c.name;
    EXPECT_EQ(g.PlayableCount(), c.playable) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Files, CrosswordFault, ::testing::Values(
    FaultCase{"no letter file", "-", kNumbersOk, kAnswersOk,
              "data/lessons/Episode02_CrossWord01.txt: missing", false, 0},
    FaultCase{"five rows", Grid({kRow0, kBlankRow, kBlankRow, kBlankRow, kBlankRow}), kNumbersOk, kAnswersOk,
              "Episode02_CrossWord01.txt:6: row 5 is missing", false, 0},
    FaultCase{"short row", Grid({"お,お,き,い", kBlankRow, kBlankRow, kBlankRow, kBlankRow, kBlankRow}), kNumbersOk,
              kAnswersOk, "Episode02_CrossWord01.txt:1: 4 fields, a row needs 16", true, 1},
    FaultCase{"number not an integer", kLettersOk, Grid({"1,x,,,,,,,,,,,,,,", kBlankRow, kBlankRow, kBlankRow, kBlankRow, kBlankRow}),
              kAnswersOk, "questionNum.txt:1: field 1 \"x\" is not a question number", true, 1},
    FaultCase{"number past 14", kLettersOk, Grid({"1,15,,,,,,,,,,,,,,", kBlankRow, kBlankRow, kBlankRow, kBlankRow, kBlankRow}),
              kAnswersOk, "questionNum.txt:1: field 1 \"15\" is not a question (1 to 14)", true, 1},
    FaultCase{"number zero", kLettersOk, Grid({"1,0,,,,,,,,,,,,,,", kBlankRow, kBlankRow, kBlankRow, kBlankRow, kBlankRow}),
              kAnswersOk, "field 1 \"0\" is not a question", true, 1},
    FaultCase{"number on a block", kLettersOk, Grid({"1,,,,3,,,,,,,,,,,", kBlankRow, kBlankRow, kBlankRow, kBlankRow, kBlankRow}),
              kAnswersOk, "questionNum.txt:1: field 4 numbers a block", true, 1},
    FaultCase{"no number file", kLettersOk, "-", kAnswersOk, "questionNum.txt: missing", true, 1},
    FaultCase{"answer not a choice", kLettersOk, kNumbersOk, "1,おおきな,「크다」\n",
              "answer.txt:1: answer \"おおきな\" is none of question 1's choices", true, 0},
    FaultCase{"answer line short", kLettersOk, kNumbersOk, "1,おおきい\n",
              "answer.txt:1: 2 fields, an answer line needs 3", true, 0}));

TEST(CrosswordFiles, CarriageReturnsAndTheFinalLineFeedAreNotPartOfTheData)
{
    std::string letters = kLettersOk, numbers = kNumbersOk, answers = "1,おおきい,「크다」|반대말\r\n";
    for (std::string* t : {&letters, &numbers}) {
        std::string crlf;
        // Puts a carriage return before each line feed and copies other bytes one at a time, which
        // leaves the multi-byte letters whole.
        for (char ch : *t) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
        *t = crlf;
    }
    const CrosswordGrid g = ParseCrossword(&letters, kLetters, &numbers, kNumbers, &answers, kAnswers);
    EXPECT_EQ(g.letters[0][3], "い");
    // Field 15 is the last of its row, where a carriage return left in place would turn a block
    // into a letter.
    EXPECT_EQ(g.letters[0][15], "");
    // The "|" between the parts of a clue is kept by the parser.
    EXPECT_EQ(g.answers[0][2], "「크다」|반대말");
    EXPECT_TRUE(g.Playable(1));
}

TEST(CrosswordLayout, NamesAWrongLetterAMisplacedNumberAndAnUnnumberedQuestion)
{
    CrosswordGrid g = Shipped();
    // Turns おおきい into おおかい. Question 7 shares only cell (0, 0) with this word, so it must not be
    // reported.
    g.letters[0][2] = "か";                 // question 1 reads おおかい
    g.numbers[5][4] = 0;                     // question 5 loses its number...
    g.numbers[4][2] = 5;                     // ...to a cell of question 8's word
    const std::vector<std::string> faults = CheckCrosswordLayout(g, kLetters, kNumbers);
    EXPECT_TRUE(Contains(faults, kLetters + ":1: question 1 reads \"おおかい\"")) << Joined(faults);
    EXPECT_FALSE(Contains(faults, "question 7 reads")) << "column 0 still reads おはよう";
    EXPECT_TRUE(Contains(faults, kNumbers + ":5: field 2 numbers question 5 on a cell outside its word")) << Joined(faults);
    // Question 5 still has a number somewhere, so losing its proper cell adds no third fault.
    EXPECT_EQ(faults.size(), 2u) << Joined(faults);

    // A new grid, because here the number must be gone altogether, not moved, to bring up the
    // other message.
    CrosswordGrid unnumbered = Shipped();
    unnumbered.numbers[3][10] = 0;
    EXPECT_TRUE(Contains(CheckCrosswordLayout(unnumbered, kLetters, kNumbers), "question 4 has no numbered cell"));
}

} // namespace
