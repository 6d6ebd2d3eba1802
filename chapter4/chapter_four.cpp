/*
 * Runs chapter four from its first episode through the verb table and the second episode to the
 * final quiz, then back to the title. The buttons and ScriptEnded move `condition` from story1 to
 * quiz to story2, showing and hiding panels that GameManager's textPanelObj shares with the other
 * chapters. The table side keeps the rows read from two texts, and ShowPage paints the header and
 * one page of verbs onto a grid made once. Answers live in Prefs: the question buttons write them,
 * and opening the quiz or returning to the title reads them back.
 */
#include "chapter4/chapter_four.h"

#include <algorithm>
#include <optional>

#include "effects/ruby_text.h"
#include "engine/core/log.h"
#include "game/expect.h"
#include "game/hub.h"
#include "engine/platform/prefs.h"
#include "engine/platform/resources.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/text/utf8.h"
#include "quiz/quiz_manager.h"
#include "services/achievements.h"
#include "story/game_manager.h"

namespace {

// A manager missing here is a wiring mistake of app/: the builders run in this order.
constexpr const char* kNoStory = "no GameManager: BuildStoryScene must run before BuildChapterFourScene";
constexpr const char* kNoQuiz = "no QuizManager: BuildQuizScene must run before BuildChapterFourScene";

// Accepts null, so callers can pass optional panels and the result of Child() without a check.
void SetShown(engine::SceneObject* o, bool on)
{
    if (o) o->SetActive(on);
}

engine::Label* CellLabel(engine::SceneObject* cell)
{
    engine::SceneObject* child = cell ? cell->Child(0) : nullptr;
    return child ? child->GetComponent<engine::Label>() : nullptr;
}

// U+3000 is the full-width space that Japanese input produces; without it an answer made only of
// those would be stored as text.
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\r' || c == U'\n' || c == U'\u3000'; }

// Accepts exactly one character from '0' to '3', so a result can index the four-element question
// arrays. "4", "03" and an empty string all give nullopt.
std::optional<int> QuestionNumber(const std::string& quizNum)
{
    if (quizNum.size() != 1 || quizNum[0] < '0' || quizNum[0] > '3') return std::nullopt;
    return quizNum[0] - '0';
}

} // namespace

// A second instance stops at the registration and never replaces the quiz manager's hook; OnEnable
// skips it too, because `ins` is not that object.
void ChapterFour::Awake()
{
    if (!engine::RegisterInstance(ins, this)) return;
    QuizManager* q = QuizManager::ins;
    HS_EXPECT(q, kNoQuiz);
    q->chapterFour.FinalQuiz = [this] { FinalQuiz(); };
}

void ChapterFour::OnDestroy()
{
    // The hook installed in Awake captures `this`, so it has to go before the object does. The
    // test reads `ins`, so it must come before UnregisterInstance; a duplicate that never
    // registered leaves the live instance's hook alone.
    if (ins == this && QuizManager::ins) QuizManager::ins->chapterFour = {};
    engine::UnregisterInstance(ins, this);
}

void ChapterFour::OnEnable()
{
    // Built once: a second enable would stack a second grid and take the Japanese questions
    // for the Korean ones.
    if (built || ins != this) return;
    // Set before the work, so an enable that finds no templates or assets is not tried again
    // later.
    built = true;
    for (size_t k = 0; k < finalQuestionText.size() && k < finalQuestion_jpn.size(); ++k) {
        if (!finalQuestionText[k]) continue;
        // The label's initial text is the only source of the Korean question, so it is copied
        // before ShowQuestion overwrites it with the Japanese one.
        finalQuestion_kor[k] = finalQuestionText[k]->Text();
        ShowQuestion(k, false);
    }
    std::optional<std::string> table = engine::Resources::LoadTextAsset(VerbTable::kTableAsset);
    std::optional<std::string> explain = engine::Resources::LoadTextAsset(VerbTable::kExplainAsset);
    fiveVerbApplicationSource = table.value_or("");
    fiveVerbApplicationExplain = explain.value_or("");
    BuildGrid();
    LoadTable(fiveVerbApplicationSource, fiveVerbApplicationExplain);
}

void ChapterFour::BuildGrid()
{
    // Leaving here keeps rowColour empty, and ShowPage, which is bounded by its size, then draws
    // no rows but still writes the page number.
    if (!verbsWidthTrans || !verbsWidthPanel || !verbsHeightPanel) {
        engine::Log::Line("ChapterFour: no row parent or cell templates; the verb table stays empty");
        return;
    }
    engine::Scene& scene = GetScene();
    if (verbsObj.size() < size_t(heightLimit)) verbsObj.resize(size_t(heightLimit));
    const GridLayout& g = gridLayout;
    // Positions accumulate from the top left: with the fallback sizes and a gap of 4, column 1
    // starts at x = 144, column 2 at 288, and row 1 at y = 64.
    float y = 0;
    for (size_t r = 0; r < size_t(heightLimit); ++r) {
        const float h = r < g.rowHeight.size() ? g.rowHeight[r] : 60;
        engine::SceneObject* row = scene.Instantiate(verbsHeightPanel, verbsWidthTrans, "Row" + std::to_string(r));
        row->Transform().TopLeft(0, y, verbsWidthTrans->Transform().Size().x, h);
        float x = 0;
        verbsObj[r].widthObj.assign(size_t(widthLimit), nullptr);
        for (size_t c = 0; c < size_t(widthLimit); ++c) {
            const float w = c < g.columnWidth.size() ? g.columnWidth[c] : 140;
            engine::SceneObject* cell = scene.Instantiate(verbsWidthPanel, row, "Cell" + std::to_string(c));
            cell->Transform().TopLeft(x, 0, w, h);
            verbsObj[r].widthObj[c] = cell;
            if (engine::Label* label = CellLabel(cell)) {
                // The name carries the display row, not the table row: the cell in row 3, column 2
                // is "3_2" on every page.
                label->Object().SetName(std::to_string(r) + "_" + std::to_string(c));
                if (r < g.rowFontSize.size()) label->fontSize = g.rowFontSize[r];
                if (c == 0) {
                    label->color = engine::Color::Black();
                } else {
                    label->color = engine::Color::White();
                    label->shadowColor = engine::Color::Black();
                }
            }
            x += w + g.gap;
        }
        // Header rows and the first two verb rows have their colours; the last two keep the cell's own.
        engine::Image* image = verbsObj[r].widthObj[0] ? verbsObj[r].widthObj[0]->GetComponent<engine::Image>() : nullptr;
        // The template's colour must be read now, because ShowCell later sets the image to clear
        // for an empty cell and could not get the colour back. One entry is appended per row,
        // which keeps the index equal to the display row.
        rowColour.push_back(r < 3 ? kHeaderCell : r < 5 ? kUpperVerbCell : image ? image->color : engine::Color::White());
        y += h + g.gap;
    }
}

void ChapterFour::LoadTable(const std::string& tableText, const std::string& explainText)
{
    // The row count is fixed at 23 on the first load; later loads ask for as many rows as are
    // already held. The current page is kept, not reset to 1.
    if (chapterFourAppSource.empty()) chapterFourAppSource.resize(VerbTable::kRows);
    VerbTableRead read = VerbTable::Read(tableText, explainText, chapterFourAppSource.size(),
                                         VerbTable::SourceName(VerbTable::kTableAsset),
                                         VerbTable::SourceName(VerbTable::kExplainAsset));
    for (const std::string& fault : read.faults) engine::Log::Line(fault);
    chapterFourAppSource = std::move(read.rows);
    ShowPage();
}

// Header rows map to themselves on every page, while verb rows shift by four for each page after
// the first. On page 2 display row 3 is table row 7; on page 5 display row 6 is 6 + 16 = 22, the
// last of 23. `row` is written even when the result is false, so check the result before using it.
bool ChapterFour::TableRowAt(size_t r, size_t& row) const
{
    row = r < VerbTable::kHeaderRows ? r : r + size_t(nowPage - 1) * size_t(defaultNum);
    return row < chapterFourAppSource.size();
}

void ChapterFour::ShowCell(size_t r, size_t c, const std::string& text)
{
    if (r >= verbsObj.size() || c >= verbsObj[r].widthObj.size()) return;
    engine::SceneObject* cell = verbsObj[r].widthObj[c];
    if (engine::Label* label = CellLabel(cell)) label->SetText(text);
    // The background follows what the cell shows on this page.
    if (engine::Image* image = cell ? cell->GetComponent<engine::Image>() : nullptr)
        image->color = text.empty() ? engine::Color::Clear() : rowColour[r];
}

void ChapterFour::ShowPage()
{
    // Every cell is rewritten, including those with no table row behind them, which get empty
    // text; otherwise the previous page's words would stay visible.
    for (size_t r = 0; r < verbsObj.size() && r < size_t(heightLimit) && r < rowColour.size(); ++r) {
        size_t row = 0;
        const bool exists = TableRowAt(r, row);
        for (size_t c = 0; c < size_t(widthLimit); ++c)
            ShowCell(r, c, exists && c < chapterFourAppSource[row].sources.size() ? chapterFourAppSource[row].sources[c] : "");
    }
    if (fiveVerbPageText) fiveVerbPageText->SetText(std::to_string(nowPage) + " / " + std::to_string(maxPage));
}

void ChapterFour::Btn_NextFiveVerb(bool nextPrevious)
{
    if (nextPrevious) {
        // Pages count from 1 and wrap: next on page 5 gives 1, previous on page 1 gives 5.
        if (++nowPage > maxPage) nowPage = 1;
    } else {
        if (--nowPage <= 0) nowPage = maxPage;
    }
    engine::Log::Line(std::to_string((nowPage - 1) * defaultNum));
    ShowPage();
}

void ChapterFour::Btn_FirstStory()
{
    GameManager* gm = GameManager::ins;
    HS_EXPECT(gm, kNoStory);
    gm->chapter = GameManager::Chapter::four;
    HS_EXPECT(QuizManager::ins, kNoQuiz);
    QuizManager::ins->quiz.hasNextEpisode = true;
    // Set before the script starts, since ScriptEnded picks its next step from this value.
    condition = Condition::story1;
    gm->ProgressControl();
    StartTask(gm->MoveHiyori("4", "", 0));
    game::Hub::Of(GetScene()).showTitleScreen(false, false);
    if (!gm->textPanelObj.empty()) SetShown(gm->textPanelObj[0], true);
    gm->ScriptSeparate("008_Episode04-01");
}

void ChapterFour::OpenVerbTableByCode()
{
    GameManager* gm = GameManager::ins;
    HS_EXPECT(gm, kNoStory);
    // While this value stands, the end of the first episode matches neither branch of ScriptEnded,
    // so the table already open is not opened again.
    condition = Condition::quiz;
    gm->AbsoluteBack_Support(fiveVerbObj, gm->textPanelObj, false);
    SetShown(fiveVerbObj, true);
    // On the story engine, like the line's own moves: Hiyori stands beside the table at once,
    // and a frame later the move's panel choice brings the side panel back.
    gm->StartTask(gm->MoveHiyori("0", "", 0));
    if (gm->textPanelObj.size() > 1) SetShown(gm->textPanelObj[1], false);
}

void ChapterFour::ScriptEnded()
{
    GameManager* gm = GameManager::ins;
    HS_EXPECT(gm, kNoStory);
    if (condition == Condition::story1) {
        condition = Condition::quiz;
        // Hides every story panel but the last; with i + 1 on the left, an empty list ends the
        // loop at once instead of wrapping below zero.
        for (size_t i = 0; i + 1 < gm->textPanelObj.size(); ++i) SetShown(gm->textPanelObj[i], false);
        gm->StartTask(gm->MoveHiyori("0", "", 0));
        SetShown(fiveVerbObj, true);
    } else if (condition == Condition::story2) {
        // Btn_FinalQuizSkip later reads this chapter value to decide whether the chapter's end is
        // reported.
        gm->chapter = GameManager::Chapter::final;
        if (gm->textPanelObj.size() > 1 && gm->textPanelObj[1]) SetShown(gm->textPanelObj[1]->Child(1), true);
        ReportStoryScriptEnd(gm->ScriptName());
        FinalQuiz();
    }
}

void ChapterFour::Btn_NextStep()
{
    GameManager* gm = GameManager::ins;
    HS_EXPECT(gm, kNoStory);
    SetShown(fiveVerbObj, false);
    SetShown(quizExplainObj, false);
    if (gm->textPanelObj.size() > 1) SetShown(gm->textPanelObj[1], true);
    condition = Condition::story2;
    gm->ScriptSeparate("008_Episode04-02");
}

void ChapterFour::FinalQuiz()
{
    GameManager* gm = GameManager::ins;
    HS_EXPECT(gm, kNoStory);
    SetShown(finalQuizObj, true);
    if (gm->textPanelObj.size() > 1 && gm->textPanelObj[1]) {
        SetShown(gm->textPanelObj[1]->Child(0), true);
        SetShown(gm->textPanelObj[1]->Child(1), false);
    }
    for (size_t k = 0; k < finalAnswerInputField.size(); ++k) {
        const std::string stored = engine::Prefs::GetString(AnswerKey(int(k)));
        // An empty stored answer leaves the field as it is, unlike ResetForTitle, which clears it.
        if (!stored.empty() && finalAnswerInputField[k]) finalAnswerInputField[k]->SetText(stored);
    }
}

// Walks the text one UTF-8 sequence at a time, so the limit counts code points, not bytes, and a
// cut never splits a kana: 500 kana of three bytes each keep all 1500 bytes. Only the part kept is
// tested for spaces, so 500 spaces followed by a word are stored empty.
std::string ChapterFour::StoredAnswer(const std::string& typed)
{
    std::string out;
    bool onlySpaces = true;
    size_t characters = 0;
    for (size_t at = 0; at < typed.size() && characters < kAnswerLimit; ++characters) {
        // A step of at least one byte keeps the loop moving if the length comes back as 0.
        const size_t n = std::max<size_t>(1, engine::Utf8SequenceLength(typed, at));
        const std::string piece = typed.substr(at, n);
        if (onlySpaces) {
            std::u32string cp = engine::DecodeUtf8(piece);
            onlySpaces = cp.size() == 1 && IsSpace(cp[0]);
        }
        out += piece;
        at += n;
    }
    return onlySpaces ? std::string() : out;
}

void ChapterFour::Btn_CheckFinalQuizAnswer(std::string quizNum)
{
    std::optional<int> number = QuestionNumber(quizNum);
    const size_t n = number ? size_t(*number) : 0;
    if (!number || n >= finalQuestionText.size() || n >= finalAnswerInputField.size()) {
        engine::Log::Line("ChapterFour: no final question \"" + quizNum + "\"");
        return;
    }
    // The flag starts false with the Japanese text showing, so the first press gives Korean and
    // the second Japanese again. Both presses store the answer, and an empty field overwrites an
    // earlier one.
    isChangeLanguage[n] = !isChangeLanguage[n];
    ShowQuestion(n, isChangeLanguage[n]);
    finalquizChecker[n] = true;
    // Text() holds what has been committed; a composition still open is not part of it.
    answerQuestion[n] = finalAnswerInputField[n] ? StoredAnswer(finalAnswerInputField[n]->Text()) : std::string();
    engine::Prefs::SetString(AnswerKey(int(n)), answerQuestion[n]);
}

// Callers must pass n below both finalQuestionText.size() and 4, as neither is checked here. On a
// label with ruby_text, Korean goes through that component as well.
void ChapterFour::ShowQuestion(size_t n, bool korean)
{
    engine::Label* label = finalQuestionText[n];
    if (!label) return;
    if (auto* ruby = label->Object().GetComponent<ruby_text>())
        ruby->SetRubyText(korean ? finalQuestion_kor[n] : finalQuestionReading[n]);
    else
        label->SetText(korean ? finalQuestion_kor[n] : finalQuestion_jpn[n]);
}

// Stores no answers; that happens in the question buttons. If the quiz was opened neither as a
// replay nor after the story, nothing is reported and only the return to the title happens.
void ChapterFour::Btn_FinalQuizSkip()
{
    GameManager* gm = GameManager::ins;
    HS_EXPECT(gm, kNoStory);
    if (gm->textPanelObj.size() > 1 && gm->textPanelObj[1]) SetShown(gm->textPanelObj[1]->Child(1), true);
    const bool replay = gm->progress == GameManager::Progress::quizReplay;
    HS_EXPECT(QuizManager::ins, kNoQuiz);
    if (replay) QuizManager::ins->quiz.isReplay = true;
    // Finished after the story the chapter reads `final` (or `four`): the chapter's end.
    const bool afterStory = gm->chapter == GameManager::Chapter::four || gm->chapter == GameManager::Chapter::final;
    if (replay || afterStory) ReportChapterEnd(AchievementMoment::FinalQuizEnd, replay);
    game::Hub::Of(GetScene()).backToTitle();
}

// The table page, each question's language and the grid are left as they were, so the next visit
// continues from them.
void ChapterFour::ResetForTitle()
{
    condition = Condition::none;
    SetShown(fiveVerbObj, false);
    SetShown(quizExplainObj, false);
    SetShown(finalQuizObj, false);
    // The side panel's name plate, which the final quiz hides, is back for the next story.
    GameManager* gm = GameManager::ins;
    HS_EXPECT(gm, kNoStory);
    if (gm->textPanelObj.size() > 1 && gm->textPanelObj[1]) SetShown(gm->textPanelObj[1]->Child(1), true);
    // Whatever was typed and not stored goes: the fields show the stored answers again.
    for (size_t k = 0; k < finalAnswerInputField.size(); ++k) {
        engine::InputField* field = finalAnswerInputField[k];
        if (!field) continue;
        field->DeactivateInputField();
        field->SetTextWithoutNotify(engine::Prefs::GetString(AnswerKey(int(k))));
    }
}
