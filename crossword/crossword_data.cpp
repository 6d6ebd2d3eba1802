/*
 * Turns the three crossword texts into a CrosswordGrid and measures it against the fixed tables.
 * LoadCrossword fetches the texts and ParseCrossword fills letters, numbers and answers in that
 * order, collecting faults instead of stopping at the first. Playable then joins the results for
 * one question, and CheckCrosswordLayout compares a parsed grid with the words and their cells.
 * The tables, the answers and answerSound all share one index, the question number less one, so a
 * question can only be moved in all of them together.
 */
#include "crossword/crossword_data.h"

#include <algorithm>
#include <optional>

#include "engine/core/split.h"
#include "engine/core/text_lines.h"
#include "engine/platform/resources.h"
#include "story/story_script.h"

namespace {

// Grid and answer lines stand in fixed places and keep their spaces: nothing trimmed or skipped.
constexpr engine::LineRules kGridLines{false, engine::LineRules::Comment::none, false};

// Both ends are included: row 3 from 10 to 11 gives the cells (3,10) and (3,11). The letter count
// of the word is not compared with the cell count here. At least one cell is needed, since
// CheckCrosswordLayout reads the front cell of a word.
CrosswordWord Across(int row, int from, int to, std::string word)
{
    CrosswordWord w;
    for (int c = from; c <= to; ++c) w.cells.push_back({row, c});
    w.word = std::move(word);
    return w;
}

// The column comes first here, where Across takes the row first: Down(13, 1, 2, ...) fills (1,13)
// and (2,13).
CrosswordWord Down(int column, int from, int to, std::string word)
{
    CrosswordWord w;
    for (int r = from; r <= to; ++r) w.cells.push_back({r, column});
    w.word = std::move(word);
    return w;
}

// Every line as it stands: its index is its place in the file.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    for (const engine::TextLine& l : engine::TextLines(text, "", kGridLines).All()) lines.emplace_back(l.text);
    return lines;
}

// Takes an index from 0 and writes a line number from 1: index 4 becomes "source:5".
std::string At(const std::string& source, size_t index) { return source + ":" + std::to_string(index + 1); }

std::string CellName(int row, int column)
{
    return "row " + std::to_string(row) + ", column " + std::to_string(column);
}

// Reads a grid file: six lines of sixteen fields each, `field` called for every one read.
template <class OnField>
bool ReadGrid(const std::string& text, const std::string& source, std::vector<std::string>& faults, OnField field)
{
    const std::vector<std::string> lines = Lines(text);
    for (int r = 0; r < kCrosswordRows; ++r) {
        if (size_t(r) >= lines.size()) {
            faults.push_back(At(source, size_t(r)) + ": row " + std::to_string(r) + " is missing (" +
                             std::to_string(kCrosswordRows) + " rows of " + std::to_string(kCrosswordColumns) +
                             " fields needed)");
            return false;
        }
        const std::vector<std::string> fields = engine::Split(lines[size_t(r)], ',');
        // A short row is reported but does not make the read fail; its missing fields arrive as
        // empty strings, which in the letter grid are blocks. Fields past the sixteenth are
        // ignored without a fault.
        if (fields.size() < size_t(kCrosswordColumns))
            faults.push_back(At(source, size_t(r)) + ": " + std::to_string(fields.size()) + " fields, a row needs " +
                             std::to_string(kCrosswordColumns) + " (the missing ones read as empty)");
        for (int c = 0; c < kCrosswordColumns; ++c)
            field(r, c, size_t(c) < fields.size() ? fields[size_t(c)] : std::string(), At(source, size_t(r)));
    }
    return true;
}

// Strips spaces and tabs at both ends: for " 7 " both searches give index 1, so one character is
// kept. A blank text returns early because there is no first position to cut from.
std::string Trimmed(const std::string& s)
{
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

} // namespace

// Cells and letters run in the same order, and words that cross must agree on the shared letter:
// (2,0) is the first letter of question 3 and the third of question 7. The table is built on the
// first call and the reference stays valid afterwards.
const std::array<CrosswordWord, kCrosswordQuestions>& CrosswordTables::Words()
{
    static const std::array<CrosswordWord, kCrosswordQuestions> words = {
        Across(0, 0, 3, "おおきい"),
        Across(1, 12, 15, "さよなら"),
        Across(2, 0, 10, "よろしくおねがいします"),
        Across(3, 10, 11, "むり"),
        Across(5, 4, 8, "こんにちは"),
        Across(5, 10, 14, "こんばんは"),
        Down(0, 0, 3, "おはよう"),
        Down(2, 2, 4, "しずか"),
        Down(5, 2, 5, "ねえさん"),
        Down(7, 1, 3, "いいえ"),
        Down(10, 1, 3, "すすむ"),
        Down(11, 3, 5, "りぼん"),
        Down(12, 0, 1, "あさ"),
        Down(13, 1, 2, "よる"),
    };
    return words;
}

// The right choice has no fixed position (first for question 1, second for question 2), so it is
// known by its text. Each row has to contain the word of its question, spelled exactly as in the
// answer file; otherwise ParseCrossword marks the question unsound.
const std::array<std::array<std::string, 3>, kCrosswordQuestions>& CrosswordTables::Choices()
{
    static const std::array<std::array<std::string, 3>, kCrosswordQuestions> choices = {{
        {"おおきい", "おさない", "おいしい"},
        {"さいしょ", "さよなら", "さーびす"},
        {"よろしくおねがいします", "よろしくおつたえします", "よろしくおわたりします"},
        {"かり", "おり", "むり"},
        {"こんにちは", "こんばんは", "こんかいは"},
        {"こうりょく", "こんにちは", "こんばんは"},
        {"おはよう", "おさきに", "おつかれ"},
        {"しずく", "しずむ", "しずか"},
        {"ねんしょ", "ねっしん", "ねえさん"},
        {"いいえ", "おいろ", "いいん"},
        {"すすむ", "かすみ", "かする"},
        {"りんく", "りぼん", "りんす"},
        {"おさ", "あさ", "くさ"},
        {"よる", "よむ", "よく"},
    }};
    return choices;
}

// Long entries are written as adjacent literals, which the language joins. A comma lost between
// two entries would therefore merge them, move every later text up by one question and leave the
// last one empty, all without a compile error.
const std::array<std::string, kCrosswordQuestions>& CrosswordTables::Explanations()
{
    static const std::array<std::string, kCrosswordQuestions> explanations = {
        "大きい라고 흔히 씁니다. 한자와 같이 익혀두세요.",
        "헤어질 때 흔히 사용하는데, 하이틴 소설을 많이 읽으신 분들은 이별 멘트로 착각하시는 경우도 있더라고요.",
        "긴 것 같지만 よろしく(잘 / 부디) + お願い(부탁) + する(하다) 세개의 콤비네이션이 합쳐진 문장입니다.",
        "無理는 한국어랑 똑같은 단어라 머릿속에 금방 들어오실 거예요. 이건 못 하겠다고 할 때 써보세요. "
        "윗사람에게 です를 빼면 거만하게 느껴질지도 모르니 주의를...",
        "점심때 쓰는 인사말이니 더 이상 설명은 생략합니다. 일본도 인사 잘 하는 사람에게는 호감도가 높습니다. 뭐든 인사부터!",
        "저녁 때 쓰는 인사말. 밤이 돼서 사람과 만날 일이 많으신 분들은 자주 사용하실겁니다.",
        "아침 때 쓰는 인사말. 가장 많이 쓰이는 인사말이죠.",
        "静か는 일상 대화에서도 쓰이지만, 주변을 글로 표현하는 소설, 만화 등에는 특히 자주 쓰입니다.",
        "姉さん⇔妹さん 언니 / 동생 , 누나 / 동생은 없는 사람에게는 로망이지만 있는 사람에게는 가족일 뿐이죠..",
        "いいえ⇔はい 아니요 / 예의 자신의 의사나 표현을 드러내는 말은 상당히 많이 쓰입니다. 꼭 외워두세요!",
        "進む는 방향성을 나타내는 경우가 많습니다. 하지만, 술이 잘 들어가네 같은 표현도 방향성을 나타내니까 "
        "시각적으로만 판단하진 마세요.",
        "リボン은 ribbon. 영어단어입니다. 최대한 가타카나(카타카나라고 읽습니다)를 배제한다고 했는데, 넣을 게 없어서 "
        "고민하다가 넣었다는 건 비밀입니다.",
        "朝는 하루의 시작을 가리키는 단어입니다. 오늘 아침 쌀쌀하네 / 따뜻하네 같이 누군가와 처음 만나 첫 대사를 만들 땐 "
        "이것만한 단어가 없을 겁니다.",
        "夜는 하루의 마무리를  나타내는 단어입니다. 밤되면 추우니까 감기조심하라는 등 인사치레로 좋은 멘트를 "
        "만들어보는 것도 좋을 것 입니다.",
    };
    return explanations;
}

// Searches all the words, so a crossing gives two numbers: (2,0) gives 3 and 7. A position outside
// the grid is harmless and gives an empty list.
std::vector<int> CrosswordTables::QuestionsAt(int row, int column)
{
    std::vector<int> out;
    for (int q = 0; q < kCrosswordQuestions; ++q)
        for (const CrosswordCell& cell : Words()[size_t(q)].cells)
            if (cell.row == row && cell.column == column) out.push_back(q + 1);
    return out;
}

// The range test comes first because the index below is the question less one. Only the presence
// of letters is tested, not whether they spell the word. An empty shared cell closes both words:
// without a letter at (3,10), questions 4 and 11 are both unplayable.
bool CrosswordGrid::Playable(int question) const
{
    if (!lettersRead || question < 1 || question > kCrosswordQuestions) return false;
    if (!answerSound[size_t(question - 1)]) return false;
    for (const CrosswordCell& c : CrosswordTables::Words()[size_t(question - 1)].cells)
        if (letters[size_t(c.row)][size_t(c.column)].empty()) return false;
    return true;
}

int CrosswordGrid::PlayableCount() const
{
    int n = 0;
    for (int q = 1; q <= kCrosswordQuestions; ++q) n += Playable(q) ? 1 : 0;
    return n;
}

// Each text is handled on its own, so a missing one does not keep the others from being read.
// Letters must go first, because the number pass looks at them to recognise blocks.
CrosswordGrid ParseCrossword(const std::string* letterText, const std::string& letterSource,
                             const std::string* numberText, const std::string& numberSource,
                             const std::string* answerText, const std::string& answerSource)
{
    CrosswordGrid g;
    if (!letterText) {
        g.faults.push_back(letterSource + ": missing: the crossword has no letter grid");
    } else {
        g.lettersRead = ReadGrid(*letterText, letterSource, g.faults,
                                 [&g](int r, int c, const std::string& f, const std::string&) {
                                     g.letters[size_t(r)][size_t(c)] = f;
                                 });
    }

    if (!numberText) {
        g.faults.push_back(numberSource + ": missing: no cell shows a question number");
    } else {
        // The result is dropped on purpose: rows missing from the number grid leave their cells at
        // 0, and Playable does not depend on numbers.
        ReadGrid(*numberText, numberSource, g.faults, [&g](int r, int c, const std::string& f, const std::string& at) {
            // A blank field is the normal case and no fault. Trimming serves this test only;
            // ParseIndex gets the field as written.
            if (Trimmed(f).empty()) return;
            std::optional<int32_t> n = StoryScript::ParseIndex(f);
            // The tests go from form to range to place, so a field earns at most one fault and n
            // is read only once it holds a value. A parsed 15 stops at the range test. The block
            // test needs a whole letter grid, since an empty letter could otherwise just belong to
            // a row that was never read.
            if (!n) {
                g.faults.push_back(at + ": field " + std::to_string(c) + " \"" + f + "\" is not a question number");
            } else if (*n < 1 || *n > kCrosswordQuestions) {
                g.faults.push_back(at + ": field " + std::to_string(c) + " \"" + f + "\" is not a question (1 to " +
                                   std::to_string(kCrosswordQuestions) + ")");
            } else if (g.lettersRead && g.letters[size_t(r)][size_t(c)].empty()) {
                g.faults.push_back(at + ": field " + std::to_string(c) + " numbers a block (" + CellName(r, c) + ")");
            } else {
                g.numbers[size_t(r)][size_t(c)] = *n;
            }
        });
    }

    // Returning here leaves answerSound false throughout, so no question is playable.
    if (!answerText) {
        g.faults.push_back(answerSource + ": missing: no question can be answered");
        return g;
    }
    const std::vector<std::string> lines = Lines(*answerText);
    // The place of a line decides its question: the fifth line is question 5, whatever its first
    // field says. A bad line costs only its own question.
    for (int q = 0; q < kCrosswordQuestions; ++q) {
        const std::string at = At(answerSource, size_t(q));
        if (size_t(q) >= lines.size()) {
            g.faults.push_back(at + ": no line for question " + std::to_string(q + 1));
            continue;
        }
        const std::vector<std::string> fields = engine::Split(lines[size_t(q)], ',');
        // Fields after the third are ignored, so a clue that contains a comma is cut off at it.
        if (fields.size() < 3) {
            g.faults.push_back(at + ": " + std::to_string(fields.size()) +
                               " fields, an answer line needs 3 (number, answer, clue)");
            continue;
        }
        // Stored before the answer is judged, so an unsound line can still be read from answers;
        // answerSound is what tells whether it counts.
        for (size_t i = 0; i < 3; ++i) g.answers[size_t(q)][i] = fields[i];
        const auto& choices = CrosswordTables::Choices()[size_t(q)];
        // The comparison is exact and the lines keep their spaces, so a space next to the comma is
        // enough to make the answer match no choice.
        if (std::find(choices.begin(), choices.end(), fields[1]) == choices.end()) {
            g.faults.push_back(at + ": answer \"" + fields[1] + "\" is none of question " + std::to_string(q + 1) +
                               "'s choices (" + choices[0] + ", " + choices[1] + ", " + choices[2] + ")");
            continue;
        }
        g.answerSound[size_t(q)] = true;
    }
    return g;
}

// The optionals own the texts and must outlive the call, which receives only pointers into them.
// The grid keeps its own copies.
CrosswordGrid LoadCrossword(const CrosswordFileNames& names)
{
    std::optional<std::string> letters = engine::Resources::LoadTextAsset(names.letters);
    std::optional<std::string> numbers = engine::Resources::LoadTextAsset(names.numbers);
    std::optional<std::string> answers = engine::Resources::LoadTextAsset(names.answers);
    return ParseCrossword(letters ? &*letters : nullptr, StoryScript::SourceName(names.letters),
                          numbers ? &*numbers : nullptr, StoryScript::SourceName(names.numbers),
                          answers ? &*answers : nullptr, StoryScript::SourceName(names.answers));
}

std::vector<std::string> CheckCrosswordLayout(const CrosswordGrid& grid, const std::string& letterSource,
                                              const std::string& numberSource)
{
    std::vector<std::string> faults;
    if (!grid.lettersRead) return faults;   // the parse has said so
    const auto& words = CrosswordTables::Words();
    for (int q = 1; q <= kCrosswordQuestions; ++q) {
        const CrosswordWord& w = words[size_t(q - 1)];
        // A block adds nothing to the joined text, so むり with its second cell empty reads as む and
        // is reported as a mismatch.
        std::string found;
        for (const CrosswordCell& c : w.cells) found += grid.letters[size_t(c.row)][size_t(c.column)];
        if (found != w.word)
            faults.push_back(At(letterSource, size_t(w.cells.front().row)) + ": question " + std::to_string(q) +
                             " reads \"" + found + "\" from " + CellName(w.cells.front().row, w.cells.front().column) +
                             ", its word is \"" + w.word + "\"");
    }
    // Letters outside every word would be cells that no question reveals.
    for (int r = 0; r < kCrosswordRows; ++r)
        for (int c = 0; c < kCrosswordColumns; ++c)
            if (!grid.letters[size_t(r)][size_t(c)].empty() && CrosswordTables::QuestionsAt(r, c).empty())
                faults.push_back(At(letterSource, size_t(r)) + ": field " + std::to_string(c) + " \"" +
                                 grid.letters[size_t(r)][size_t(c)] + "\" belongs to no question's word");

    // Counts the numbered cells of each question. Only a count of zero is a fault, so a question
    // may be numbered on more than one cell.
    std::array<int, kCrosswordQuestions> numbered{};
    for (int r = 0; r < kCrosswordRows; ++r)
        for (int c = 0; c < kCrosswordColumns; ++c) {
            const int n = grid.numbers[size_t(r)][size_t(c)];
            if (n == 0) continue;
            // Relies on ParseCrossword storing only 0 or 1 to 14. Counting comes before the place
            // test, so a number on a wrong cell gives that one fault and not a second one about a
            // missing number.
            ++numbered[size_t(n - 1)];
            const std::vector<int> own = CrosswordTables::QuestionsAt(r, c);
            if (std::find(own.begin(), own.end(), n) == own.end())
                faults.push_back(At(numberSource, size_t(r)) + ": field " + std::to_string(c) + " numbers question " +
                                 std::to_string(n) + " on a cell outside its word");
        }
    // Names the file without a line, because an absent number has no place in it.
    for (int q = 1; q <= kCrosswordQuestions; ++q)
        if (numbered[size_t(q - 1)] == 0)
            faults.push_back(numberSource + ": question " + std::to_string(q) + " has no numbered cell");
    return faults;
}
