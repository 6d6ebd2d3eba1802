/*
 * Turns the parsed crossword files into a grid of cell objects and carries one pass over it, from
 * selecting a question to showing its verdict. The grid, the answered flags, the two verdict
 * tables and questionNum are the shared state, and RefreshCell derives a cell's look from them.
 * Methods that change a selection or a verdict therefore write the state first and redraw the
 * touched cells afterwards. BuildGrid has to run before SelectQuestion, because IsOpen finds
 * nothing playable in an unread grid.
 */
#include "crossword/word_puzzle_manager.h"

#include <algorithm>
#include <string>
#include <utility>

#include "crossword/btn_cross_word.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/split.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "quiz/quiz_manager.h"
#include "game/expect.h"
#include "game/hub.h"
#include "game/shown.h"
#include "story/game_manager.h"

namespace {

using game::SetShown;

engine::Label* ChildLabel(engine::SceneObject* o, size_t child)
{
    // A null object or a null child gives null, so callers test the label alone.
    engine::SceneObject* c = o ? o->Child(child) : nullptr;
    return c ? c->GetComponent<engine::Label>() : nullptr;
}

engine::Label* ClueLabel()
{
    GameManager* gm = GameManager::ins;
    HS_EXPECT_OR(gm, nullptr, "no GameManager: BuildStoryScene must run before BuildCrosswordScene");
    // Index 1 needs at least two labels; with fewer the result is null and the callers leave the
    // clue out.
    return gm->scriptText.size() > 1 ? gm->scriptText[1] : nullptr;
}

} // namespace

void WordPuzzleManager::Awake()
{
    engine::RegisterInstance(ins, this);
    // Zero-initialised entries would mean "right", so hidden cells need -1 from the start.
    for (auto& row : shownVerdict) row.fill(-1);
}

void WordPuzzleManager::OnDestroy() { engine::UnregisterInstance(ins, this); }

void WordPuzzleManager::StartCrosswordQuiz()
{
    for (engine::SceneObject* b : btnAnswer) SetShown(b, false);
    Input_Quiz(wordText.episodeString[0]);
}

// The argument replaces the letter grid alone; the number grid and the answer table still come
// from wordText, so another letter file must fit both.
void WordPuzzleManager::Input_Quiz(std::string fileName)
{
    CrosswordFileNames names;
    names.letters = fileName;
    names.numbers = wordText.episodeQuestion[0];
    names.answers = wordText.answerQuestion[0];
    wordText.loaded = {names.letters, names.numbers, names.answers};
    BuildGrid(LoadCrossword(names));
}

void WordPuzzleManager::BuildGrid(CrosswordGrid parsed)
{
    grid = std::move(parsed);
    for (const std::string& fault : grid.faults) engine::Log::Line(fault);
    // SelectQuestion takes its clue from this copy, so it has to follow every new parse.
    wordText.chapterTwoExplainText = grid.answers;

    // A fresh pass: nothing answered, nothing selected, every letter hidden again.
    answered.fill(false);
    questionVerdict.fill(-1);
    for (auto& row : shownVerdict) row.fill(-1);
    // The whole state is cleared before the loop because RefreshCell reads it there and would
    // otherwise draw the last pass's verdicts and selection.
    questionNum = 0;
    for (int r = 0; r < kCrosswordRows; ++r) {
        for (int c = 0; c < kCrosswordColumns; ++c) {
            const int number = grid.numbers[size_t(r)][size_t(c)];
            questionAnswer = grid.letters[size_t(r)][size_t(c)];
            wordHorizon[size_t(r)][size_t(c)] = questionAnswer;
            // A reference into btnBlock, so a new clone is stored at once and later passes reuse
            // it instead of adding a second set of cells. Without a panel or template the cell
            // stays null and only its letter is recorded.
            engine::SceneObject*& cell = btnBlock[size_t(r)][size_t(c)];
            if (!cell && wordPuzzlePanel && cellTemplate)
                cell = GetScene().Instantiate(cellTemplate, wordPuzzlePanel,
                                              "Cell" + std::to_string(r) + "_" + std::to_string(c));
            if (!cell) continue;
            // The cell is handed its place and number directly instead of reading them off
            // the manager while it wakes.
            if (auto* b = cell->GetComponent<Btn_CrossWord>()) b->TakePlace(r, c, grid.Playable(number) ? number : 0);
            // Comes after TakePlace and the wordHorizon write, since it draws from the cell's num
            // and letter.
            RefreshCell(r, c);
        }
    }
    RefreshProgress();
    // The crossword ends once every question it can ask is answered (the counter starts at 1).
    if (!HasPlayableGrid()) engine::Log::Line(grid.faults.empty() ? "crossword: nothing to play" : grid.faults.front());
    QuizManager* q = QuizManager::ins;
    HS_EXPECT(q, "no QuizManager: BuildQuizScene must run before BuildCrosswordScene");
    // With 12 playable questions the limit becomes 13; with none it is 1.
    if (q->quiz.questionCount.size() > 2) q->quiz.questionCount[2] = 1 + grid.PlayableCount();
}

// Leaves shownVerdict alone, so the next RefreshCell of a cell still at -1 hides the letter again.
void WordPuzzleManager::CrossWordBlockTextDisplay(int32_t x, int32_t y)
{
    if (x < 0 || x >= kCrosswordRows || y < 0 || y >= kCrosswordColumns) return;
    if (engine::Label* letter = ChildLabel(btnBlock[size_t(x)][size_t(y)], 0))
        letter->SetText(wordHorizon[size_t(x)][size_t(y)]);
}

bool WordPuzzleManager::IsOpen(int32_t question) const
{
    // The range test comes first and guards the array index, so callers may pass 0 for "no
    // question" and get false.
    return question >= 1 && question <= kCrosswordQuestions && grid.Playable(question) &&
           !answered[size_t(question - 1)];
}

int WordPuzzleManager::AnsweredCount() const { return int(std::count(answered.begin(), answered.end(), true)); }

int32_t WordPuzzleManager::QuestionForCell(int row, int column, int32_t number) const
{
    // The cell's own number wins even at a crossing. Once that question is answered the tap falls
    // through to the other word: a cell numbered 3 that question 7 also crosses gives 3 first,
    // then 7 once 3 is done, then 0.
    if (IsOpen(number)) return number;
    int32_t found = 0;
    for (int q : CrosswordTables::QuestionsAt(row, column)) {
        if (!IsOpen(q)) continue;
        if (found != 0) return 0;   // two open words cross here: the tap says nothing
        found = q;
    }
    return found;
}

void WordPuzzleManager::SelectQuestion(int32_t n)
{
    // Turns away 0 and answered questions, and makes n - 1 a valid index for the rest of the
    // method.
    if (!IsOpen(n)) return;
    for (engine::SceneObject* b : btnAnswer) {
        SetShown(b, true);
        if (auto* button = b ? b->GetComponent<engine::Button>() : nullptr) button->interactable = true;
    }
    engine::Label* clue = ClueLabel();
    std::vector<std::string> parts = engine::Split(wordText.chapterTwoExplainText[size_t(n - 1)][2], '|');
    // For question 3 with the clue "a|b" the label gets "문제 3", an empty line, "a" and "b", each
    // part ending in a line feed.
    parts.front() = "문제 " + std::to_string(n) + "\n\n" + parts.front();
    std::string text;
    for (const std::string& part : parts) text += part + "\n";
    if (clue) clue->SetText(text);
    SetShown(btnAnswerPanel, true);
    const auto& choices = CrosswordTables::Choices()[size_t(n - 1)];
    for (size_t i = 0; i < btnAnswer.size() && i < choices.size(); ++i)
        if (engine::Label* l = ChildLabel(btnAnswer[i], 0)) l->SetText(choices[i]);

    const int32_t before = questionNum;
    // Set before the redraw so that the previous word loses its highlight and the new one gains
    // it. The earlier value may be 0, hence the range test in the loop.
    questionNum = n;
    for (int q : {before, n})
        if (q >= 1 && q <= kCrosswordQuestions)
            for (const CrosswordCell& c : CrosswordTables::Words()[size_t(q - 1)].cells) RefreshCell(c.row, c.column);
    game::Hub::Of(GetScene()).playEffect(game::Effect::select);
}

void WordPuzzleManager::MarkAnswered(int32_t question, int verdict)
{
    if (question < 1 || question > kCrosswordQuestions) return;
    answered[size_t(question - 1)] = true;
    questionVerdict[size_t(question - 1)] = verdict;
    // A crossing cell takes the verdict of the later word: right first and wrong second leaves it
    // at 1. The first question's entry in questionVerdict stays 0, so its mark does not change.
    for (const CrosswordCell& c : CrosswordTables::Words()[size_t(question - 1)].cells)
        shownVerdict[size_t(c.row)][size_t(c.column)] = verdict;
    if (questionNum == question) questionNum = 0;
    // Runs once the question counts as answered, so IsOpen is false for it and cells without
    // another open word stop taking taps.
    for (const CrosswordCell& c : CrosswordTables::Words()[size_t(question - 1)].cells) RefreshCell(c.row, c.column);
    RefreshProgress();
}

void WordPuzzleManager::RefreshCell(int r, int c)
{
    engine::SceneObject* cell = btnBlock[size_t(r)][size_t(c)];
    if (!cell) return;
    const bool block = wordHorizon[size_t(r)][size_t(c)].empty();
    const int verdict = shownVerdict[size_t(r)][size_t(c)];
    bool open = false, selected = false;
    // Two words can share a cell, so one open or selected word among them is enough to set the
    // flag.
    for (int q : CrosswordTables::QuestionsAt(r, c)) {
        open = open || IsOpen(q);
        selected = selected || (q == questionNum && IsOpen(q));
    }
    if (auto* face = cell->GetComponent<engine::Image>()) {
        // A selected cell gets the revealed picture while its letter may still be hidden; the
        // letter depends on the verdict alone.
        face->picture = block ? "" : (verdict >= 0 || selected ? look.revealed : look.hidden);
        engine::Color tint = engine::Color::White();
        if (verdict >= 0 && size_t(verdict) < look.verdictTint.size()) tint = look.verdictTint[size_t(verdict)];
        // Selection covers the verdict tint, so an answered crossing cell in the selected word
        // shows the selection colour behind its coloured letter.
        face->color = block ? engine::Color::Clear() : (selected ? look.selected : tint);
    }
    // A block never takes a tap; a letter cell does while a word through it is open.
    if (auto* button = cell->GetComponent<engine::Button>()) button->interactable = !block && open;
    if (engine::Label* letter = ChildLabel(cell, 0)) {
        letter->SetText(verdict >= 0 ? wordHorizon[size_t(r)][size_t(c)] : "");
        letter->color = verdict >= 0 && size_t(verdict) < correctColor.size() ? correctColor[size_t(verdict)] : look.letter;
    }
    const auto* b = cell->GetComponent<Btn_CrossWord>();
    // BuildGrid hands out 0 for a question that is not playable, so its number is not shown.
    const int32_t shownNumber = !block && b ? b->num : 0;
    if (engine::Label* number = ChildLabel(cell, 1)) number->SetText(shownNumber != 0 ? std::to_string(shownNumber) : "");
    if (engine::Label* mark = ChildLabel(cell, 2)) {
        // The mark follows the question whose number stands here, not the word that coloured the
        // letter last.
        const int v = shownNumber >= 1 && shownNumber <= kCrosswordQuestions ? questionVerdict[size_t(shownNumber - 1)] : -1;
        mark->SetText(v == 0 || v == 1 ? verdictMark[size_t(v)] : "");
        if (v >= 0 && size_t(v) < correctColor.size()) mark->color = correctColor[size_t(v)];
        // Just right of the number: one digit or two.
        engine::RectTransform& t = mark->Object().Transform();
        t.anchoredPosition.x = shownNumber >= 10 ? markOffsetTwoDigits : markOffsetOneDigit;
    }
}

void WordPuzzleManager::RefreshProgress()
{
    if (progressText)
        progressText->SetText(std::to_string(AnsweredCount()) + " / " + std::to_string(grid.PlayableCount()));
}

void WordPuzzleManager::ResetForTitle()
{
    for (engine::SceneObject* b : btnAnswer) SetShown(b, false);
    SetShown(btnAnswerPanel, false);
    SetShown(subScriptNamePanel, true);
    // Remembered before clearing so that the word's highlight can be redrawn away. Answers and
    // verdicts stay until the next BuildGrid.
    const int32_t before = questionNum;
    questionNum = 0;
    if (before >= 1 && before <= kCrosswordQuestions)
        for (const CrosswordCell& c : CrosswordTables::Words()[size_t(before - 1)].cells) RefreshCell(c.row, c.column);
}

void WordPuzzleManager::UseClueStyle(bool crossword)
{
    engine::Label* clue = ClueLabel();
    // Repeated calls with the same value do nothing. A second true would otherwise save the clue's
    // size 38 as the story's size, and the real one would be lost.
    if (!clue || crossword == clueStyled) return;
    if (crossword) {
        storyFontSize = clue->fontSize;
        storyLineSpacing = clue->lineSpacing;
        clue->fontSize = clueFontSize;
        clue->lineSpacing = clueLineSpacing;
    } else {
        clue->fontSize = storyFontSize;
        clue->lineSpacing = storyLineSpacing;
    }
    clue->SetVerticesDirty();
    clueStyled = crossword;
}
