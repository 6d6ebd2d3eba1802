// The prologue's lessons on the whole game scene: the kana tables, the lesson-one grids, the
// row panel's reveal and navigation, the kana taps and the phase steps at a script's end.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/game_scene.h"
#include "engine/platform/prefs.h"
#include "engine/testing/harness.h"
#include "engine/ui/event_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "lessons/btn_alphabet.h"
#include "lessons/prologue.h"
#include "quiz/quiz_manager.h"
#include "story/game_manager.h"
#include "title/main_title.h"

using engine::testing::Harness;

namespace {

// The kana is the label on the cell's first child. Neither the child nor the label is checked, so
// the cell must have both.
std::string KanaOf(engine::SceneObject* cell) { return cell->Child(0)->GetComponent<engine::Label>()->Text(); }
bool Tappable(engine::SceneObject* cell) { return cell->GetComponent<engine::Button>()->IsInteractable(); }

// The game at its title, with the prologue's state set by hand for one step under test.
struct Game {
    // The harness is declared first and so destroyed last; the two pointers below refer to objects
    // of the game it runs.
    Harness h;
    GameManager* gm = nullptr;
    Prologue* p = nullptr;
    Game()
    {
        // The `ins` pointers are read after the boot, which builds the scene they belong to.
        h.Boot(BuildGameScene);
        gm = GameManager::ins;
        p = Prologue::ins;
    }
    // Lesson two's row panel on screen, the reveal from index `from` run to its end.
    void RevealFrom(int32_t from)
    {
        // The start index is set before the reveal begins, because the reveal reads its kana from
        // there and moves the index on. With a wait of 0.5 the buttons return after two and a half
        // waits, 1.25 s, so 1.5 s covers the whole run.
        p->SetFifthUm(from);
        p->aiueo.FifthUm_MainObj->SetActive(true);
        p->StartTask(p->Aiueo_Open(0.5f, true));
        h.RunSeconds(1.5);
    }
    std::string Title() const { return gm->fifthAlphabetTitleText->Text(); }
};

struct KanaRow { int index; const char* hiragana; const char* katakana; const char* reading; };

class KanaTables : public ::testing::TestWithParam<KanaRow> {};

TEST_P(KanaTables, HoldTheFiftySoundEntryAtEachIndex)
{
    const KanaRow& r = GetParam();
    Prologue::Aiueo a;
    EXPECT_EQ(a.katakana_Char[size_t(r.index)], r.katakana);
    // The katakana table goes on past the other two: index 51 is checked there alone, and the
    // empty strings in that case's row are placeholders that are not compared.
    if (r.index < 51) {
        EXPECT_EQ(a.hiragana_Char[size_t(r.index)], r.hiragana);
        EXPECT_EQ(a.yomigana_Char[size_t(r.index)], r.reading);
    }
}

// The rows with gaps, the row ends and the entries only one table has.
INSTANTIATE_TEST_SUITE_P(Rows, KanaTables, ::testing::Values(
    KanaRow{0, "あ", "ア", "아"}, KanaRow{4, "お", "オ", "오"}, KanaRow{17, "つ", "ツ", "츠"},
    KanaRow{27, "ふ", "フ", "후"}, KanaRow{35, "や", "ヤ", "야"}, KanaRow{36, " ", " ", " "},
    KanaRow{37, "ゆ", "ユ", "유"}, KanaRow{38, " ", " ", " "}, KanaRow{39, "よ", "ヨ", "요"},
    KanaRow{45, "わ", "ワ", "와"}, KanaRow{46, "ゐ", "ヰ", " "}, KanaRow{47, " ", " ", " "},
    KanaRow{48, "ゑ", "ヱ", " "}, KanaRow{49, "を", "ヲ", "오"}, KanaRow{50, "ん", "ン", "응"},
    KanaRow{51, "", "ヴ", ""}));

TEST(KanaTables, NoticeFramesTheReading)
{
    Prologue::Aiueo a;
    EXPECT_EQ(a.publicNotice[0], " 문자는 [");
    EXPECT_EQ(a.publicNotice[1], "]") << "the particle after the bracket follows the reading";
}

TEST(LessonOne, GridsHoldFiftyCellsInTableOrderWithEverySecondRowTinted)
{
    Game g;
    // The counts are fatal checks because the loop below indexes both grids up to 49.
    ASSERT_EQ(g.p->alphabet.hiragana_Obj.size(), 50u);
    ASSERT_EQ(g.p->alphabet.katakana_Obj.size(), 50u);
    for (size_t j = 0; j < 50; ++j) {
        EXPECT_EQ(KanaOf(g.p->alphabet.hiragana_Obj[j]), g.p->aiueo.hiragana_Char[j]) << j;
        EXPECT_EQ(KanaOf(g.p->alphabet.katakana_Obj[j]), g.p->aiueo.katakana_Char[j]) << j;
        // Five cells make a row, counted from 0: cell 7 is in row 1 and tinted, cell 12 is in row
        // 2 and not.
        const bool tinted = (j / 5) % 2 == 1;
        const engine::Color c = g.p->alphabet.hiragana_Obj[j]->GetComponent<engine::Image>()->color;
        // Comparing the two booleans checks both directions, so an untinted cell with the tint
        // fails as well.
        EXPECT_EQ(c == engine::Color::FromFloat(0.5f, 1, 1, 1), tinted) << j;
        EXPECT_EQ(g.p->alphabet.katakana_Obj[j]->GetComponent<engine::Image>()->color, c) << j;
    }
}

TEST(LessonOne, BlankCellsRefuseTapsAndTheOthersTakeThem)
{
    Game g;
    for (size_t j = 0; j < 50; ++j) {
        // A gap in the tables is a single space, not an empty string.
        const bool blank = g.p->aiueo.hiragana_Char[j] == " ";
        EXPECT_EQ(Tappable(g.p->alphabet.hiragana_Obj[j]), !blank) << j;
        EXPECT_EQ(Tappable(g.p->alphabet.katakana_Obj[j]), g.p->aiueo.katakana_Char[j] != " ") << j;
        EXPECT_EQ(g.p->alphabet.hiragana_Obj[j]->HasTag("AlphabetBtn"), !blank) << j;
    }
    // Once the typewriter has locked and unlocked the kana buttons, the gaps stay refused.
    g.gm->isCanTouch = true;
    g.p->progress = Prologue::Progress::study1;
    g.p->FifthyUmObj->SetActive(true);
    // The click handler is called directly, so no hit test is involved; two seconds then leave
    // time for the sentence to be typed and the buttons to be unlocked.
    g.p->alphabet.hiragana_Obj[0]->GetComponent<Btn_Alphabet>()->Btn_HiraganaClick();
    g.h.RunSeconds(2);
    // Index 36 is the gap between や (35) and ゆ (37). Unlocking must not turn each button back on
    // regardless of what its cell holds.
    EXPECT_FALSE(g.p->alphabet.hiragana_Obj[36]->GetComponent<engine::Button>()->Press());
    EXPECT_TRUE(Tappable(g.p->alphabet.hiragana_Obj[35]));
}

struct TapCase { bool hiragana; size_t index; const char* lastLine; };

class KanaTap : public ::testing::TestWithParam<TapCase> {};

TEST_P(KanaTap, TypesTheReadingSentence)
{
    const TapCase& c = GetParam();
    Game g;
    // The tap needs this state: the lesson-one phase, touch switched on, and the text panel and
    // the grids on screen.
    g.p->progress = Prologue::Progress::study1;
    g.gm->isCanTouch = true;
    g.gm->textPanelObj[1]->SetActive(true);
    g.p->FifthyUmObj->SetActive(true);
    g.h.RunFrames(1);   // the grids lay their cells out
    auto& cells = c.hiragana ? g.p->alphabet.hiragana_Obj : g.p->alphabet.katakana_Obj;
    // The tap goes through the cell's path on screen rather than straight to its handler, so
    // layout and hit testing are covered as well.
    ASSERT_TRUE(g.h.Tap(cells[c.index]->Path())) << g.h.LastError();
    // Touch is off while the sentence is being typed, so its return marks the end.
    ASSERT_TRUE(g.h.RunUntil([&] { return g.gm->isCanTouch; }, 3));
    const std::string expected = std::string("읽는 법이 궁금한 문자를 터치해보세요\n\n") + c.lastLine;
    EXPECT_EQ(cells[c.index]->GetComponent<Btn_Alphabet>()->Sentence(), expected);
    // The displayed text is the sentence plus a closing line feed, without the colour tags that
    // Text() carries. Both script labels must hold the same tagged text, whichever panel is
    // showing.
    EXPECT_EQ(g.gm->scriptText[1]->DisplayedText(), expected + "\n");
    EXPECT_EQ(g.gm->scriptText[0]->Text(), g.gm->scriptText[1]->Text());
}

INSTANTIATE_TEST_SUITE_P(Cells, KanaTap, ::testing::Values(
    TapCase{true, 0, "あ 문자는 [아]라고 읽습니다."},
    TapCase{true, 5, "か 문자는 [카]라고 읽습니다."},
    TapCase{false, 5, "カ 문자는 [카]라고 읽습니다."},
    // Old kana: no reading in the table, so the sentence says what they were.
    TapCase{true, 46, "ゐ 문자는 지금은 쓰지 않는 옛 글자로, [이]라고 읽었습니다."},
    TapCase{false, 48, "ヱ 문자는 지금은 쓰지 않는 옛 글자로, [에]라고 읽었습니다."},
    TapCase{false, 49, "ヲ 문자는 [오]라고 읽습니다."}));

TEST(KanaTap, ReadingIsYellowOnceTyped)
{
    Game g;
    g.p->progress = Prologue::Progress::study1;
    g.gm->isCanTouch = true;
    g.p->FifthyUmObj->SetActive(true);
    g.h.RunFrames(1);
    ASSERT_TRUE(g.h.Tap(g.p->alphabet.hiragana_Obj[0]->Path())) << g.h.LastError();
    ASSERT_TRUE(g.h.RunUntil([&] { return g.gm->isCanTouch; }, 3));
    // The tags sit inside the brackets, so just the reading is coloured.
    EXPECT_NE(g.gm->scriptText[0]->Text().find("[<color=yellow>아</color>]"), std::string::npos)
        << g.gm->scriptText[0]->Text();
}

TEST(KanaTap, WhileTouchIsOffNothingIsTypedOrRegistered)
{
    Game g;
    g.p->progress = Prologue::Progress::study1;
    g.gm->isCanTouch = false;
    g.p->FifthyUmObj->SetActive(true);
    // A known text and the count of listed buttons are taken first, so a handler that did anything
    // in spite of the lock would show in one of them.
    g.gm->scriptText[0]->SetText("before");
    const size_t listed = QuizManager::ins->quiz.alphabetBtn.size();
    // Calling the handler directly skips the button's own refusal, so it is the handler that has
    // to respect isCanTouch.
    g.p->alphabet.hiragana_Obj[0]->GetComponent<Btn_Alphabet>()->Btn_HiraganaClick();
    g.h.RunFrames(3);
    EXPECT_EQ(g.gm->scriptText[0]->Text(), "before");
    EXPECT_EQ(QuizManager::ins->quiz.alphabetBtn.size(), listed);
}

TEST(KanaTap, TypingLocksTheKanaButtonsUntilTouchComesBack)
{
    Game g;
    g.p->progress = Prologue::Progress::study1;
    g.gm->isCanTouch = true;
    g.p->FifthyUmObj->SetActive(true);
    g.p->alphabet.hiragana_Obj[0]->GetComponent<Btn_Alphabet>()->Btn_HiraganaClick();
    // Each table has gaps at 36, 38 and 47, three of its 50 cells, so 100 - 6 = 94 buttons are
    // listed. The old kana at 46 and 48 count, since they are shown.
    EXPECT_EQ(QuizManager::ins->quiz.alphabetBtn.size(), 2u * 50 - 6) << "every shown, non-blank cell";
    // The tap was on a hiragana cell, yet a katakana cell is locked: the two tables lock together.
    EXPECT_FALSE(Tappable(g.p->alphabet.katakana_Obj[10]));
    ASSERT_TRUE(g.h.RunUntil([&] { return g.gm->isCanTouch; }, 3));
    EXPECT_TRUE(Tappable(g.p->alphabet.katakana_Obj[10])) << "back in the frame touch is";
}

// `before` and `after` are the index behind the last kana shown, so a row on screen that starts at
// 5 stands as 10.
struct NavCase { int32_t before; bool previous; const char* title; const char* first; int32_t after; };

class RowNavigation : public ::testing::TestWithParam<NavCase> {};

TEST_P(RowNavigation, SnapsToARowThenRevealsIt)
{
    const NavCase& c = GetParam();
    Game g;
    g.p->progress = Prologue::Progress::study2;   // the row buttons act only in lesson two
    g.p->aiueo.FifthUm_MainObj->SetActive(true);
    g.p->SetFifthUm(c.before);
    // The index is rounded down to a row first, then moved. From 25 the row on screen is 20 to 24;
    // going back shows 15 to 19, the た row, and leaves 20. From 7 it becomes 5, so going on shows
    // 5 to 9 and leaves 10.
    g.p->Btn_Alphabet_5NextPrevious(c.previous);
    g.h.RunSeconds(1.5);
    EXPECT_EQ(g.Title(), c.title);
    EXPECT_EQ(KanaOf(g.p->aiueo.aiueo_Obj[0]), c.first);
    EXPECT_EQ(g.p->FifthUm(), c.after);
    // The last row hides four of its five cells, so the full-alpha check applies to the cells
    // still active.
    for (engine::SceneObject* cell : g.p->aiueo.aiueo_Obj)
        if (cell->ActiveSelf()) {
            EXPECT_FLOAT_EQ(cell->GetComponent<engine::CanvasGroup>()->alpha, 1);
        }
}

INSTANTIATE_TEST_SUITE_P(Moves, RowNavigation, ::testing::Values(
    NavCase{5, true, "그 외", "ん", 55},     // back from the あ row wraps to the last row
    NavCase{5, false, "か행", "か", 10},
    NavCase{55, false, "あ행", "あ", 5},     // on from the last row wraps to the first
    NavCase{55, true, "わ행", "わ", 50},
    NavCase{7, false, "か행", "か", 10},     // left inside a row: rounded down first
    NavCase{7, true, "그 외", "ん", 55},
    NavCase{25, true, "た행", "た", 20}));

TEST(RowReveal, LastRowShowsNAloneAndGapsStayRefused)
{
    Game g;
    g.RevealFrom(50);
    auto& cells = g.p->aiueo.aiueo_Obj;
    EXPECT_TRUE(cells[0]->ActiveSelf());
    for (size_t i = 1; i < 5; ++i) EXPECT_FALSE(cells[i]->ActiveSelf()) << i;

    // This runs in the same game right after the last row, so it also shows that the four cells
    // hidden there are switched on again.
    g.RevealFrom(35);
    const bool tappable[] = {true, false, true, false, true};   // や _ ゆ _ よ
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_TRUE(cells[i]->ActiveSelf()) << i;
        EXPECT_EQ(Tappable(cells[i]), tappable[i]) << i;
    }
}

TEST(RowReveal, FromInsideARowShowsTheNextFiveAndKeepsTheTitle)
{
    Game g;
    // The title is set by hand because a reveal that starts inside a row leaves it alone.
    g.gm->fifthAlphabetTitleText->SetText("か행");
    g.RevealFrom(7);
    const char* shown[] = {"く", "け", "こ", "さ", "し"};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(KanaOf(g.p->aiueo.aiueo_Obj[i]), shown[i]) << i;
    EXPECT_EQ(g.Title(), "か행");
    // Five kana from index 7 are 7 to 11, crossing from the か row into the さ row, so the index
    // ends at 12.
    EXPECT_EQ(g.p->FifthUm(), 12);
}

TEST(RowReveal, CellsAppearEveryHalfWaitAndButtonsReturnAtTwoAndAHalf)
{
    Game g;
    g.p->aiueo.FifthUm_MainObj->SetActive(true);
    g.p->SetFifthUm(0);
    g.p->StartTask(g.p->Aiueo_Open(1, true));
    // Cells still to come have an empty label, so counting the others tells how far the reveal has
    // got.
    auto labelled = [&] {
        int n = 0;
        for (engine::SceneObject* c : g.p->aiueo.aiueo_Obj) n += KanaOf(c).empty() ? 0 : 1;
        return n;
    };
    // No frame has run yet: starting the task already shows the first cell.
    EXPECT_EQ(labelled(), 1) << "the first cell at once";
    EXPECT_FALSE(g.p->btnFifthUm[0]->interactable);
    // With a wait of 1 the cells come at 0, 0.5 and 1.0 s, so three stand at 1.05 s. The small
    // margins here and below keep the checks off the exact moments of change.
    g.h.RunSeconds(1.05);
    EXPECT_EQ(labelled(), 3);
    g.h.RunSeconds(1.35);   // 2.4 s
    EXPECT_FALSE(g.p->btnFifthUm[1]->interactable);
    g.h.RunSeconds(0.15);   // 2.55 s
    EXPECT_TRUE(g.p->btnFifthUm[0]->interactable);
    EXPECT_TRUE(g.p->btnFifthUm[1]->interactable);
}

struct StepCase { bool hasNext; Prologue::Progress before, after; };

class EpisodeStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(EpisodeStep, MovesThePhaseOnceAtAScriptsEnd)
{
    const StepCase& c = GetParam();
    Game g;
    g.p->hasNextEpisode = c.hasNext;
    g.p->progress = c.before;
    g.gm->EpisodeOne();
    EXPECT_EQ(g.p->progress, c.after);
    // The second call guards against running on through the phases, such as from story1 past
    // study1 in one script's end.
    g.gm->EpisodeOne();
    EXPECT_EQ(g.p->progress, c.after) << "a second call changes nothing";
}

using P = Prologue::Progress;
// The flag counts in study2: with it the phase goes on to quiz, without it the phase stays. In
// story1 a set flag keeps the phase from moving.
INSTANTIATE_TEST_SUITE_P(Phases, EpisodeStep, ::testing::Values(
    StepCase{false, P::story1, P::study1}, StepCase{false, P::story2, P::study2},
    StepCase{false, P::study2, P::study2}, StepCase{false, P::none, P::none},
    StepCase{true, P::study2, P::quiz}, StepCase{true, P::story1, P::story1},
    StepCase{false, P(9), P(9)}));   // outside the phases: nothing

TEST(LessonTwoNext, LoadsTheQuizScriptAndLeavesThePhase)
{
    Game g;
    g.gm->chapter = GameManager::Chapter::one;
    g.p->progress = P::study2;
    g.p->aiueo.FifthUm_MainObj->SetActive(true);
    // A reveal is left running on purpose, so that leaving the lesson has something to stop.
    g.p->StartTask(g.p->Aiueo_Open(1, true));
    g.gm->hiyori_Obj->SetActive(false);
    g.p->Btn_5AlphabetNextFlow();
    EXPECT_EQ(g.gm->ScriptName(), "003_Prologue_Quiz");
    EXPECT_TRUE(g.p->hasNextEpisode);
    // The phase stays at study2 with the flag set; that is the pair EpisodeOne later turns into
    // quiz.
    EXPECT_EQ(g.p->progress, P::study2);
    EXPECT_FALSE(g.p->aiueo.FifthUm_MainObj->ActiveSelf());
    EXPECT_TRUE(g.gm->hiyori_Obj->ActiveSelf());
    const int32_t stopped = g.p->FifthUm();
    // A full reveal with a wait of 1 takes 2.5 s and moves the index as it goes, so an unchanged
    // index after 3 s proves it was stopped.
    g.h.RunSeconds(3);
    EXPECT_EQ(g.p->FifthUm(), stopped) << "the reveal was stopped";
}

TEST(TitleReturn, ClearsTheNextEpisodeFlagAndThePhase)
{
    Game g;
    // Both values are set away from what is expected, so the check can't pass on a fresh game's
    // defaults.
    g.p->progress = P::study2;
    g.p->hasNextEpisode = true;
    g.gm->mainTitle->First_Script();
    EXPECT_EQ(g.p->progress, P::none);
    EXPECT_FALSE(g.p->hasNextEpisode);
}

} // namespace

namespace {

// What the review store knows shows on the lesson-one hiragana as 0 to 3 dots.
TEST(KanaMastery, EachHiraganaCellShowsItsDotsAndArrowKeysWalkTheTables)
{
    Game g;
    // Boxes 0 and 1 show nothing, 2 shows one dot, 3 and 4 show two, and 5 shows three. An empty
    // picture means the mark is hidden.
    const struct { const char* kana; int box; const char* picture; } cases[] = {
        {"あ", 2, "ui/mastery_1.svg"}, {"か", 3, "ui/mastery_2.svg"}, {"き", 4, "ui/mastery_2.svg"},
        {"さ", 5, "ui/mastery_3.svg"}, {"た", 1, ""},                   // missed last time: none
        {"な", 0, ""}};                                                  // never asked: none
    // The boxes are stored before CheckProgress opens the lesson, so the marks are drawn from
    // them.
    for (const auto& c : cases) engine::Prefs::SetInt(std::string("KanaBox_") + c.kana, c.box);
    g.p->progress = Prologue::Progress::study1;
    g.p->CheckProgress();
    g.h.RunSeconds(1);
    // The kana is looked up in the hiragana table for both grids, since a sound has the same index
    // in each; asking for あ in the katakana gives the ア cell's mark. An unknown kana gives null.
    auto mark = [&g](bool hiragana, const std::string& kana) -> engine::SceneObject* {
        const auto& cells = hiragana ? g.p->alphabet.hiragana_Obj : g.p->alphabet.katakana_Obj;
        for (size_t j = 0; j < cells.size(); ++j)
            if (g.p->aiueo.hiragana_Char[j] == kana) return cells[j]->FindPath("Mastery");
        return nullptr;
    };
    for (const auto& c : cases) {
        engine::SceneObject* m = mark(true, c.kana);
        ASSERT_NE(m, nullptr) << c.kana;
        EXPECT_EQ(m->ActiveSelf(), *c.picture != '\0') << c.kana;
        if (*c.picture) {
            EXPECT_EQ(m->GetComponent<engine::Image>()->picture, c.picture) << c.kana;
        }
        EXPECT_FALSE(mark(false, c.kana)->ActiveSelf()) << "the katakana are not asked: no marks";
    }
    // Arrows walk the grid, and from a row's last hiragana on to the katakana table.
    auto& events = g.h.GetScene().System<engine::EventSystem>();
    // Focus may be nowhere, which gives null instead of a dereference.
    auto focus = [&events]() { return events.KeyFocus() ? &events.KeyFocus()->Object() : nullptr; };
    g.h.PressKey(engine::Key::Right);   // enters from the left: the row nearest the middle
    ASSERT_NE(focus(), nullptr);
    // If the focus is outside the hiragana grid, find returns the end and the index is 50, which
    // the loops below treat as not yet there.
    auto index = [&]() {
        const auto& cells = g.p->alphabet.hiragana_Obj;
        return int(std::find(cells.begin(), cells.end(), focus()) - cells.begin());
    };
    // The grid has ten rows, so nine presses reach the top from anywhere; the cap keeps a stuck
    // focus from looping forever.
    for (int i = 0; i < 10 && index() >= 5; ++i) g.h.PressKey(engine::Key::Up);   // up a column to the top row
    EXPECT_LT(index(), 5) << "straight up the column";
    for (int i = 0; i < 5 && index() > 0; ++i) g.h.PressKey(engine::Key::Left);
    ASSERT_EQ(focus(), g.p->alphabet.hiragana_Obj[0]) << focus()->Path();
    g.h.PressKey(engine::Key::Down);
    EXPECT_EQ(focus(), g.p->alphabet.hiragana_Obj[5]);
    for (int i = 0; i < 4; ++i) g.h.PressKey(engine::Key::Right);
    EXPECT_EQ(focus(), g.p->alphabet.hiragana_Obj[9]);
    g.h.PressKey(engine::Key::Right);
    EXPECT_EQ(focus(), g.p->alphabet.katakana_Obj[5]) << "on into the katakana, same row";
    // Left goes back to hiragana cell 9, and Up from there to 4, one row above: the way between
    // the tables works in both directions.
    g.h.PressKey(engine::Key::Left);
    g.h.PressKey(engine::Key::Up);
    EXPECT_EQ(focus(), g.p->alphabet.hiragana_Obj[4]);
    g.h.Screenshot(std::string(HOMESTAY_BINARY_DIR) + "/shots/kana_table_mastery.png");
}

} // namespace
