#include "bench/playthrough.h"

#include <cstdio>

#include "chapter3/chapter_three.h"
#include "chapter4/chapter_four.h"
#include "crossword/chapter_two.h"
#include "engine/ui/dropdown.h"
#include "lessons/prologue.h"
#include "quiz/quiz_manager.h"
#include "story/game_manager.h"

namespace bench {

namespace {

constexpr int kKanaRows = 11;   // あ to わ and the row of ん: eleven steps come back to the same row

// The caller passes its own end-state check in clean, evaluated after BackAtTitle; the chapter and
// progress tests are added to it, and a failure of either kind gives the same message.
bool AtTitle(const char* what, bool clean)
{
    clean = clean && GameManager::ins->chapter == GameManager::Chapter::zero &&
            GameManager::ins->progress == GameManager::Progress::title;
    if (!clean) std::fprintf(stderr, "bench: %s did not get back to the title\n", what);
    return clean;
}

// The normal quiz of chapters one and two: each question answered with the first choice.
void AnswerNormalQuiz(Run& r)
{
    for (int question = 0; question < 4; ++question) {
        r.Step(30);
        r.Tap("QuizManager/NormalQuiz/AnswerBtn0");
        r.Step(30);
        r.Tap("QuizManager/Explain/NextBtn");
    }
}

// Each crossword question on its numbered cell, answered with the first choice.
void AnswerCrossword(Run& r)
{
    // Each pair becomes part of an object name, so {1, 12} taps Cell1_12. The pairs are tapped in
    // the order listed.
    const int cells[][2] = {{0, 0}, {1, 12}, {2, 0}, {3, 10}, {5, 4}, {5, 10}, {1, 0},
                            {2, 2}, {2, 5}, {1, 7}, {1, 10}, {3, 11}, {0, 12}, {1, 13}};
    for (const auto& cell : cells) {
        r.Tap("QuizManager/CrossWord/Grid/Cell" + std::to_string(cell[0]) + "_" + std::to_string(cell[1]));
        r.Step(20);
        r.Tap("QuizManager/CrossWord/Answers/AnswerBtn0");
        r.Step(30);
        r.Tap("QuizManager/Explain/NextBtn");
        r.Step(10);
    }
}

// Chapter three's five sentences, each built right through its two drop-downs.
void AnswerSentenceQuiz(Run& r)
{
    QuizManager* q = QuizManager::ins;
    // Stops early once the quiz panel is switched off, and does nothing if it was not on at the
    // start, so callers must read up to the quiz first.
    for (int question = 0; question < 5 && q->quizChapterThree.mainObj->ActiveSelf(); ++question) {
        engine::Dropdown* dropdowns[] = {q->quizChapterThree.firstDropdown, q->quizChapterThree.secondDropdown};
        for (int d = 0; d < 2; ++d) {
            r.Step(24);
            r.Tap(dropdowns[d]->Object().Path());
            r.Step(24);
            // The right item's number comes from the quiz's own data, one entry per drop-down: a
            // value of 2 taps "Item 2". The open list is found under QuizManager, not under the
            // drop-down itself.
            r.Tap("QuizManager/Dropdown List/Item " + std::to_string(q->quizChapterThree.questionSelecter[size_t(d)]));
        }
        r.Step(24);
        r.Tap("QuizManager/SentenceQuiz/CheckBtn");
        r.Step(30);
        r.Tap("QuizManager/Explain/NextBtn");
    }
}

// Chapter four's final quiz: every answer typed and checked, then finished.
void AnswerFinalQuiz(Run& r)
{
    for (int k = 0; k < 4; ++k) {
        const std::string q = "ChapterFour/FinalQuiz/Question" + std::to_string(k);
        // Type names no target, so the answer field has to be tapped first. Questions 0 and 2 get
        // Korean text, 1 and 3 Japanese.
        r.Tap(q + "/Answer");
        r.game.Type(k % 2 ? "ありがとうございました" : "정말 즐거웠어요");
        r.Step(60);
        r.Tap(q + "/CheckBtn");
        r.Step(30);
    }
    r.Tap("ChapterFour/FinalQuiz/FinishBtn");
}

// A quiz replay from the title: read up to the quiz window, wait `settle` frames, answer,
// and back at the title with the window closed.
bool Replay(Run& r, const char* panel, engine::SceneObject* window, void (*answer)(Run&), int settle,
            const char* chapter)
{
    r.OpenReplay(panel);
    r.ReadWhileTrue([window] { return !window->ActiveInHierarchy(); });
    r.Step(settle);
    answer(r);
    r.BackAtTitle();
    return AtTitle((std::string("the chapter ") + chapter + " replay").c_str(), !window->ActiveInHierarchy());
}

} // namespace

void Run::Step(int n)
{
    game.RunFrames(n);
    frames += n;
}

void Run::WaitOpen()
{
    // Gives up quietly after 600 frames, 10 s at 60 frames a second; the caller carries on either
    // way.
    for (int i = 0; i < 600 && !GameManager::ins->isCanTouch; ++i) Step();
}

void Run::Tap(const std::string& path)
{
    // A failed tap is only logged, and still counts as two frames below.
    if (!game.Tap(path)) std::fprintf(stderr, "bench: %s\n", game.LastError().c_str());
    frames += 2;
}

void Run::Touch()
{
    game.Touch();
    frames += 2;
}

// The steps between taps are fixed waits, not checks: 72 frames is 1.2 s of game time.
void Run::OpenChapter(const std::string& entry)
{
    Step(30);
    Tap("MainTitleManager/MainTitlePanel/StartBtn");
    Step(72);
    Tap("MainTitleManager/ChapterSelect/Viewport/List/" + entry);
    Step(30);
    Touch();
    Step(72);
}

// Unlike OpenChapter, there is no touch or second long wait after the choice, as a replay has no
// start overlay to pass.
void Run::OpenReplay(const std::string& panel)
{
    Step(30);
    Tap("MainTitleManager/MainTitlePanel/StartBtn");
    Step(72);
    Tap("MainTitleManager/ChapterSelect/Replay/" + panel);
    Step(30);
}

void Run::BackAtTitle()
{
    // Leaving the chapter and reaching the title are awaited in turn, each with its own limit of
    // 1200 frames, so a stalled run can use 2400 before the last 120.
    for (int i = 0; i < 60 * 20 && GameManager::ins->chapter != GameManager::Chapter::zero; ++i) Step();
    for (int i = 0; i < 60 * 20 && GameManager::ins->progress != GameManager::Progress::title; ++i) Step();
    Step(120);
}

// Chapter one's three scripts, both lessons (a few taps, the row navigation), the quiz and its
// celebration.
bool PlayChapterOne(Run& r)
{
    Prologue* p = Prologue::ins;
    auto readWhile = [&](Prologue::Progress phase) { r.ReadWhileTrue([&] { return p->progress == phase; }); };
    r.OpenChapter("Chapter1");
    readWhile(Prologue::Progress::story1);
    r.Step(60);
    for (size_t cell : {0u, 5u, 17u}) {
        r.WaitOpen();
        r.Step();
        r.Tap(p->alphabet.hiragana_Obj[cell]->Path());
    }
    r.WaitOpen();
    r.Tap("Lessons/FifthyUmObj/NextBtn");
    readWhile(Prologue::Progress::story2);
    r.Step(156);
    for (int row = 0; r.everyKanaRow && row < kKanaRows; ++row) {
        r.Tap("Lessons/FifthUm_MainObj/NextRowBtn");
        r.Step(78);
    }
    for (const char* nav : {"NextRowBtn", "NextRowBtn", "PreviousBtn"}) {
        r.Tap(std::string("Lessons/FifthUm_MainObj/") + nav);
        r.Step(78);
    }
    r.Tap("Lessons/FifthUm_MainObj/NextBtn");
    readWhile(Prologue::Progress::study2);
    AnswerNormalQuiz(r);
    r.BackAtTitle();
    return AtTitle("chapter one", p->progress == Prologue::Progress::none &&
                                      !QuizManager::ins->quiz.normalQuiz_Obj->ActiveInHierarchy());
}

// Both stories, all fourteen crossword clues, the normal quiz and both celebrations.
bool PlayChapterTwo(Run& r)
{
    ChapterTwo* c2 = ChapterTwo::ins;
    GameManager* gm = GameManager::ins;
    using C = ChapterTwo::Condition;
    r.OpenChapter("Chapter2");
    // Reading ends when either value changes: progress can leave play while the condition is still
    // story1.
    r.ReadWhileTrue([&] { return c2->condition == C::story1 && gm->progress == GameManager::Progress::play; });
    r.Step(30);
    AnswerCrossword(r);
    // If story2 is not reached within 1200 frames, the reading below ends immediately.
    for (int i = 0; i < 60 * 20 && c2->condition != C::story2; ++i) r.Step();
    r.Step(60);
    r.ReadWhileTrue([&] { return c2->condition == C::story2; });
    AnswerNormalQuiz(r);
    r.BackAtTitle();
    return AtTitle("chapter two", c2->condition == C::none);
}

// Script 006 with its explanation panel, the sentence quiz through the drop-downs, the
// fireworks, script 007.
bool PlayChapterThree(Run& r)
{
    ChapterThree* c3 = ChapterThree::ins;
    QuizManager* q = QuizManager::ins;
    r.OpenChapter("Chapter3");
    r.ReadWhileTrue([&] { return c3->condition == ChapterThree::Condition::story1; });
    AnswerSentenceQuiz(r);
    for (int i = 0; i < 60 * 20 && c3->condition != ChapterThree::Condition::story2; ++i) r.Step();
    r.Step(60);
    r.ReadWhileTrue([&] { return c3->condition == ChapterThree::Condition::story2; });
    r.BackAtTitle();
    // The count at index 2 must be back at zero as well as the panel hidden.
    return AtTitle("chapter three", q->quiz.correctCount[2] == 0 && !q->quizChapterThree.mainObj->ActiveInHierarchy());
}

// Both episodes, every page of the verb table with an explanation, the final quiz answered and
// finished.
bool PlayChapterFour(Run& r)
{
    ChapterFour* four = ChapterFour::ins;
    r.OpenChapter("Chapter4");
    r.ReadWhileTrue([four] { return four->condition == ChapterFour::Condition::story1; });
    r.Step(30);
    for (int page = 0; page < 5; ++page) {
        // Picks a different cell on each page: page 0 taps Row3/Cell1, page 3 Row6/Cell4, and page
        // 4 wraps to Row3/Cell5.
        r.Tap("ChapterFour/FiveVerb/Grid/Row" + std::to_string(3 + page % 4) + "/Cell" + std::to_string(1 + page));
        r.Step(120);   // reading the explanation
        r.Tap("ChapterFour/FiveVerb/NextPageBtn");
        r.Step(30);
    }
    r.Tap("ChapterFour/FiveVerb/NextBtn");
    // Reads on until the final quiz is switched on, since its answer fields are tapped without a
    // wait.
    r.ReadWhileTrue([four] { return !four->finalQuizObj->ActiveSelf(); });
    AnswerFinalQuiz(r);
    r.BackAtTitle();
    return AtTitle("chapter four", !four->finalQuizObj->ActiveInHierarchy());
}

bool ReplayChapterOne(Run& r)
{
    return Replay(r, "ChapterOnePanel", QuizManager::ins->quiz.normalQuiz_Obj, AnswerNormalQuiz, 0, "one");
}

bool ReplayChapterTwo(Run& r)
{
    return Replay(r, "ChapterTwoPanel", QuizManager::ins->quiz.crosswordQuiz_Obj, AnswerCrossword, 30, "two");
}

bool ReplayChapterThree(Run& r)
{
    return Replay(r, "ChapterThreePanel", QuizManager::ins->quizChapterThree.mainObj, AnswerSentenceQuiz, 0, "three");
}

bool ReplayChapterFour(Run& r)
{
    return Replay(r, "ChapterFourPanel", ChapterFour::ins->finalQuizObj, AnswerFinalQuiz, 0, "four");
}

} // namespace bench
