// What the chapter one quiz puts on screen around its windows: no window covers the story
// panel's name plate, a plate stands only over its line, the score comes before the fireworks,
// the celebration's line is Hiyori's, and every quiz total comes from one place.
#include <gtest/gtest.h>

#include "effects/ruby_text.h"
#include "engine/core/rect_transform.h"
#include "engine/ui/canvas_group.h"
#include "game/game_state.h"
#include "quiz_fixture.h"
#include "story/reading_controls.h"
#include "story/story_settings.h"
#include "title/main_title.h"

using quiztest::QuizGame;

namespace {

engine::Rect RectOf(engine::SceneObject* o) { return o->Transform().WorldRect(); }

std::string PlateName(GameManager& gm, size_t i)
{
    return gm.charaNameObj[i]->Child(0)->GetComponent<engine::Label>()->Text();
}

TEST_F(QuizGame, NoWindowReachesTheStoryPanelsNamePlate)
{
    const float plateTop = std::min(RectOf(G().charaNameObj[0]).y, RectOf(G().charaNameObj[1]).y);
    engine::SceneObject* lessonOne = Prologue::ins->FifthyUmObj;
    for (engine::SceneObject* w : {Q().quiz.normalQuiz_Obj, Q().quiz.explain_Obj, lessonOne}) {
        const engine::Rect r = RectOf(w);
        EXPECT_LE(r.y + r.h, plateTop) << w->Path() << " covers the top of the name plate";
    }
}

TEST_F(QuizGame, TheQuizOpensWithoutAPlateOverTheEmptyPanel)
{
    // The story's last line had a speaker; the quiz phase clears the panel.
    G().ShowLine("それじゃあ、だいいちもん！", "히비키", "ひびき");
    ASSERT_TRUE(G().charaNameObj[1]->ActiveSelf());
    G().chapter = GameManager::Chapter::one;
    G().progress = GameManager::Progress::play;
    Prologue::ins->progress = Prologue::Progress::quiz;
    Prologue::ins->CheckProgress();
    game.RunFrames(1);
    EXPECT_TRUE(Q().quiz.normalQuiz_Obj->ActiveSelf());
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(G().scriptText[i]->Text(), "");
        EXPECT_FALSE(G().charaNameObj[i]->ActiveSelf()) << "plate " << i << " over an empty panel";
    }
    game.RunSeconds(0.6);
    EXPECT_GE(G().hibiki_Obj->Transform().WorldPosition().x, 1920) << "Hibiki is off stage, not behind the window";
}

TEST_F(QuizGame, TheEndSaysTheScoreBeforeTheFireworksAndHiyoriSpeaksTheLastLine)
{
    OpenChapterOneQuiz();
    G().textPanelObj[1]->SetActive(true);   // Hiyori stands beside the windows at point 0
    Q().quiz.correctCount[0] = 3;
    Q().quiz.questionCount[1] = Q().quiz.questionCount[0];   // the last question was answered
    Q().QuizNext_Support_ChapterOne();
    game.RunFrames(1);
    ASSERT_TRUE(Q().quiz.quizCompleteTitle_Obj->ActiveSelf());
    EXPECT_EQ(Q().scoreText->Text(), "4문제 중 3문제 정답");
    EXPECT_EQ(Q().fireworkLayer->ChildCount(), 0u) << "no firework over the score yet";
    game.RunSeconds(1.3);
    EXPECT_GE(Q().fireworkLayer->ChildCount(), 1u);

    // The celebration's line: Hiyori's plate over it, readings over its kanji.
    EXPECT_EQ(G().scriptText[1]->DisplayedText(), "お疲れ様です。いい点とれましたか？\n(고생하셨어요. 좋은 점수 받으셨나요?)");
    EXPECT_TRUE(G().charaNameObj[1]->ActiveSelf());
    EXPECT_EQ(PlateName(G(), 1), "히요리");
    auto* ruby = G().scriptText[1]->Object().GetComponent<ruby_text>();
    ASSERT_EQ(ruby->ruby_alot, 3);
    EXPECT_EQ(ruby->ruby_d[0].txt, "つか");

    // Back at the title the score is gone with the rest of the quiz.
    G().mainTitle->First_Script();
    EXPECT_EQ(Q().scoreText->Text(), "");
}

TEST_F(QuizGame, QuizTotalsComeFromOnePlace)
{
    const std::vector<int32_t> totals(game::quizTotals.begin(), game::quizTotals.end());
    EXPECT_EQ(Q().quiz.totalQuestionCount, totals);
    EXPECT_EQ(Q().quiz.questionCount[0], totals[0]);
    EXPECT_EQ(Q().quiz.questionCount[2], totals[1] + 1) << "the crossword counts one past its clues";
    EXPECT_EQ(Q().quiz.questionCount[4], totals[4]);
    const std::vector<int32_t>& title = G().mainTitle->questionTotals;
    ASSERT_EQ(title.size(), 4u);
    EXPECT_TRUE(std::equal(title.begin(), title.end(), totals.begin())) << "the title's rates use the same totals";
}

} // namespace

namespace {

// Every wrong option of both story questions, at every text size: the question stays over the
// answers, each answer in its button, and the longest explanations (with the chosen option's
// meaning; they fill the box at 100 %, so they keep that size) inside the window and clear of
// its next button.
TEST_F(QuizGame, AWrongStoryAnswersExplanationFitsBesideTheNextButton)
{
    engine::SceneObject* next = Q().quiz.explain_Obj->FindPath("NextBtn");
    ASSERT_NE(next, nullptr);
    const engine::Rect button = RectOf(next), window = RectOf(Q().quiz.explain_Obj);
    auto inkOf = [](engine::Label& label) {
        engine::Rect ink;
        const std::vector<engine::Vertex>& q = label.GlyphQuads();
        for (size_t v = 0; v + 5 < q.size(); v += 6)
            if (q[v + 2].position.x > q[v].position.x)
                ink = ink.Union({q[v].position.x, q[v].position.y, q[v + 2].position.x - q[v].position.x,
                                 q[v + 2].position.y - q[v].position.y});
        return ink;
    };
    for (int size : StorySettings::kTextSizes) {
        G().readingControls->SetTextSize(size);
        int wrong = 0;
        for (int k = 0; k < 2; ++k) {
            for (const std::string& option : Q().quizStory[size_t(k)].question) {
                if (option == Q().quizStory[size_t(k)].answer) continue;
                OpenChapterOneQuiz();
                for (int q = 1; q < 3 + k; ++q) Q().QuizNext_Support_ChapterOne();
                game.RunFrames(1);
                const std::string at = " at " + std::to_string(size) + " %";
                const engine::Rect question = inkOf(*Q().quiz.questionText);
                for (int a = 0; a < 4; ++a) {
                    const engine::Rect b = RectOf(&AnswerButton(a)->Object());
                    EXPECT_LT(question.Bottom(), b.y) << "the question runs into an answer" << at;
                    const engine::Rect ink = inkOf(*Q().quiz.answerText[size_t(a)]);
                    EXPECT_TRUE(ink.x >= b.x && ink.Right() <= b.Right() && ink.y >= b.y && ink.Bottom() <= b.Bottom())
                        << Answer(a) << " leaves its button" << at;
                }
                int pick = 0;
                while (pick < 4 && Answer(pick) != option) ++pick;
                ASSERT_LT(pick, 4) << option;
                ++wrong;
                ASSERT_TRUE(game.Tap(AnswerPath(pick))) << game.LastError();
                game.RunFrames(1);
                const std::vector<engine::Vertex>& quads = Q().quiz.explainText->GlyphQuads();
                ASSERT_FALSE(quads.empty());
                for (size_t v = 0; v + 5 < quads.size(); v += 6) {
                    const engine::Vec2 a = quads[v].position, b = quads[v + 2].position;
                    if (a.x == b.x) continue;   // a space or a line break
                    EXPECT_LT(b.y, window.y + window.h - 30) << Answer(pick) << ": text runs out of the window" << at;
                    EXPECT_FALSE(b.y > button.y && b.x > button.x) << Answer(pick) << ": text under the next button" << at;
                }
                if (wrong == 1 && size == 100) game.Screenshot(HOMESTAY_BINARY_DIR "/shots/quiz_wrong_story_explain.png");
                if (wrong == 1 && size == 130) game.Screenshot(HOMESTAY_BINARY_DIR "/shots/quiz_wrong_story_explain_130.png");
                Q().quiz.explain_Obj->SetActive(false);
            }
        }
        EXPECT_EQ(wrong, 6) << "three wrong options a question";
    }
}

// A reading question at the largest size: the question's words stay over the kana drawn
// under them (they keep their size there), the readings grow in their buttons and the short
// explanation grows, still clear of the next button.
TEST_F(QuizGame, AReadingQuestionKeepsItsWordsOverTheKanaAtTheLargestSize)
{
    G().readingControls->SetTextSize(130);
    OpenChapterOneQuiz();
    game.RunFrames(1);
    ASSERT_TRUE(Q().askedKanaText->Object().ActiveSelf());
    const std::vector<engine::Vertex>& q = Q().quiz.questionText->GlyphQuads();
    float bottom = 0;
    for (size_t v = 0; v + 5 < q.size(); v += 6) bottom = std::max(bottom, q[v + 2].position.y);
    EXPECT_LE(bottom, RectOf(&Q().askedKanaText->Object()).y) << "the question's words run into the kana";
    EXPECT_EQ(Q().quiz.answerText[0]->fontSize, 62) << "48 px at 130 %";

    ASSERT_TRUE(game.Tap(AnswerPath(WrongLabel()))) << game.LastError();
    ASSERT_TRUE(Q().quiz.explain_Obj->ActiveSelf());
    EXPECT_EQ(Q().quiz.explainText->fontSize, 44) << "34 px at 130 %, from the frame the window opens in";
    const engine::Rect next = RectOf(Q().quiz.explain_Obj->FindPath("NextBtn"));
    const std::vector<engine::Vertex>& e = Q().quiz.explainText->GlyphQuads();
    for (size_t v = 0; v + 5 < e.size(); v += 6)
        EXPECT_LT(e[v + 2].position.y, next.y) << "the explanation reaches the next button";
    game.Screenshot(HOMESTAY_BINARY_DIR "/shots/quiz_reading_explain_130.png");
}
} // namespace

namespace {

float PanelAlpha(GameManager& gm, size_t i) { return engine::GroupAlpha(*gm.textPanelObj[i]); }

// Under a quiz window the story panel with nothing in it is out of sight; with a line in it
// (the celebration's, a sentence quiz's task) it shows, and empty beside no quiz it stays.
TEST_F(QuizGame, AnEmptyStoryPanelIsOutOfSightOnlyUnderAQuizWindow)
{
    G().textPanelObj[1]->SetActive(true);
    G().ShowLine("", "", "");
    game.RunFrames(1);
    EXPECT_EQ(PanelAlpha(G(), 1), 1.0f) << "no quiz: the story's own empty panel stays as it was";

    OpenChapterOneQuiz();
    G().textPanelObj[1]->SetActive(true);
    game.RunFrames(1);
    ASSERT_TRUE(Q().QuizOnScreen());
    EXPECT_EQ(PanelAlpha(G(), 1), 0.0f) << "a blank sheet under the question";
    EXPECT_TRUE(G().textPanelObj[1]->ActiveSelf()) << "hidden from sight, not switched off";

    G().ShowLine("よろしくね。", "히요리", "ひより");
    game.RunFrames(1);
    EXPECT_EQ(PanelAlpha(G(), 1), 1.0f) << "a line under the quiz is read";

    G().ShowLine("", "", "");
    game.RunFrames(1);
    EXPECT_EQ(PanelAlpha(G(), 1), 0.0f);
    Q().quiz.normalQuiz_Obj->SetActive(false);
    game.RunFrames(1);
    EXPECT_EQ(PanelAlpha(G(), 1), 1.0f) << "the quiz closed: the panel is back";
}

engine::SceneObject* KeyHint(engine::SceneObject* button)
{
    return button && button->Child(0) ? button->Child(0)->FindPath("KeyHint") : nullptr;
}

// A touch player never sees the digits; after the first key each answer shows the digit that
// picks it, 1 to 4 in reading order.
TEST_F(QuizGame, AnswerDigitsShowOnlyOnceAKeyIsUsed)
{
    OpenChapterOneQuiz();
    game.RunSeconds(0.5);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(KeyHint(&AnswerButton(i)->Object()), nullptr) << i;
    ASSERT_TRUE(game.Tap(AnswerPath(WrongLabel()))) << game.LastError();
    game.RunFrames(2);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(KeyHint(&AnswerButton(i)->Object()), nullptr) << "a touch shows none";
    Q().quiz.explain_Obj->SetActive(false);

    game.PressKey(engine::Key::Down);
    game.RunFrames(2);
    for (int i = 0; i < 4; ++i) {
        engine::SceneObject* hint = KeyHint(&AnswerButton(i)->Object());
        ASSERT_NE(hint, nullptr) << i;
        EXPECT_TRUE(hint->ActiveInHierarchy());
        EXPECT_EQ(hint->GetComponent<engine::Label>()->Text(), std::to_string(i + 1));
        // Inside its button, left of the answer's own text.
        const engine::Rect b = RectOf(&AnswerButton(i)->Object()), h = RectOf(hint);
        EXPECT_TRUE(b.Contains({h.x, h.y}) && b.Contains({h.x + h.w, h.y + h.h})) << i;
    }
}

} // namespace

namespace {

bool ReadingButtonsShown(GameManager& gm, size_t i)
{
    engine::SceneObject* bar = gm.textPanelObj[i]->FindPath("ReadingButtons");
    return bar && bar->ActiveSelf();
}

// The backlog, auto and skip buttons belong to the story: under a quiz window they would only
// peek out below it beside the quiz's own skip button, even with a line in the panel.
TEST_F(QuizGame, ReadingButtonsStayOffUnderAQuizWindow)
{
    G().textPanelObj[1]->SetActive(true);
    G().ShowLine("よろしくね。", "히요리", "ひより");
    game.RunFrames(1);
    EXPECT_TRUE(ReadingButtonsShown(G(), 1)) << "a story line without a quiz";

    OpenChapterOneQuiz();
    G().textPanelObj[1]->SetActive(true);
    G().ShowLine("よろしくね。", "히요리", "ひより");
    game.RunFrames(1);
    ASSERT_TRUE(Q().QuizOnScreen());
    EXPECT_FALSE(ReadingButtonsShown(G(), 1));

    Q().quiz.normalQuiz_Obj->SetActive(false);
    game.RunFrames(1);
    EXPECT_TRUE(ReadingButtonsShown(G(), 1)) << "the quiz closed: the buttons are back";
}

} // namespace
