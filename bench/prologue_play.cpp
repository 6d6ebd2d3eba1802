// Whole chapters played headless, as fast as the machine goes, from the title back to the
// title. The prologue: chapter one's three scripts, both lessons (a few taps, the row
// navigation), the quiz and its celebration. Chapter two: both stories, all fourteen crossword
// clues, the normal quiz and both celebrations. Chapter three: script 006 with its explanation
// panel, the five-question sentence quiz through the drop-downs, the fireworks, script 007.
// Chapter four: both episodes, every page of the verb table with an explanation, the final
// quiz answered and finished.
// Prints simulated frames per second, the multiple of real time (60 frames a
// simulated second) and the peak RSS. Once with drawing only where a player would see a
// change skipped (the harness default), once drawing every frame. Each playthrough runs in a
// process of its own, so its peak RSS is that one run's, not the larger of the two.
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/game_scene.h"
#include "chapter4/chapter_four.h"
#include "chapter3/chapter_three.h"
#include "crossword/chapter_two.h"
#include "engine/core/log.h"
#include "engine/testing/harness.h"
#include "engine/ui/dropdown.h"
#include "lessons/prologue.h"
#include "quiz/quiz_manager.h"
#include "story/game_manager.h"

namespace {

double WallNow()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Run {
    engine::testing::Harness& game;
    long frames = 0;
    void Step(int n = 1)
    {
        game.RunFrames(n);
        frames += n;
    }
    void WaitOpen()
    {
        for (int i = 0; i < 600 && !GameManager::ins->isCanTouch; ++i) Step();
    }
    void Tap(const std::string& path)
    {
        if (!game.Tap(path)) std::fprintf(stderr, "bench: %s\n", game.LastError().c_str());
        frames += 2;
    }
    // From the title through the chapter select and the start overlay to the chapter's first line.
    void OpenChapter(const std::string& entry)
    {
        Step(30);
        Tap("MainTitleManager/MainTitlePanel/StartBtn");
        Step(72);
        Tap("MainTitleManager/ChapterSelect/Viewport/List/" + entry);
        Step(30);
        game.Touch();
        Step(72);
    }
    template <class Pred>
    void ReadWhileTrue(Pred more)
    {
        for (int lines = 0; more() && lines < 90; ++lines) {
            WaitOpen();
            game.Touch();
            frames += 2;
            Step(2);
        }
    }
    void ReadWhile(Prologue::Progress phase)
    {
        for (int lines = 0; Prologue::ins->progress == phase && lines < 80; ++lines) {
            WaitOpen();
            game.Touch();
            frames += 2;
            Step(2);
        }
    }
};

// Plays chapter one once; returns the frames run.
long PlayPrologue(bool drawEveryFrame)
{
    engine::testing::HarnessOptions o;
    o.drawEveryFrame = drawEveryFrame;
    o.seed = 7;
    engine::testing::Harness game(o);
    if (!game.Ok()) return 0;
    game.Boot(BuildGameScene);
    Run r{game};
    Prologue* p = Prologue::ins;
    QuizManager* q = QuizManager::ins;
    r.OpenChapter("Chapter1");
    r.ReadWhile(Prologue::Progress::story1);
    r.Step(60);
    for (size_t cell : {0u, 5u, 17u}) {
        r.WaitOpen();
        r.Step();
        r.Tap(p->alphabet.hiragana_Obj[cell]->Path());
    }
    r.WaitOpen();
    r.Tap("Lessons/FifthyUmObj/NextBtn");
    r.ReadWhile(Prologue::Progress::story2);
    r.Step(156);
    for (const char* nav : {"NextRowBtn", "NextRowBtn", "PreviousBtn"}) {
        r.Tap(std::string("Lessons/FifthUm_MainObj/") + nav);
        r.Step(78);
    }
    r.Tap("Lessons/FifthUm_MainObj/NextBtn");
    r.ReadWhile(Prologue::Progress::study2);
    for (int question = 0; question < 4; ++question) {
        r.Step(30);
        r.Tap("QuizManager/NormalQuiz/AnswerBtn0");
        r.Step(30);
        r.Tap("QuizManager/Explain/NextBtn");
    }
    for (int i = 0; i < 60 * 20 && GameManager::ins->chapter != GameManager::Chapter::zero; ++i) r.Step();
    r.Step(120);
    // A run that stalled on the way is no figure.
    if (GameManager::ins->chapter != GameManager::Chapter::zero || p->progress != Prologue::Progress::none ||
        q->quiz.normalQuiz_Obj->ActiveInHierarchy())
        std::fprintf(stderr, "bench: the playthrough did not get back to the title\n");
    return r.frames;
}

// Plays chapter two once; returns the frames run.
long PlayChapterTwo(bool drawEveryFrame)
{
    engine::testing::HarnessOptions o;
    o.drawEveryFrame = drawEveryFrame;
    o.seed = 7;
    engine::testing::Harness game(o);
    if (!game.Ok()) return 0;
    game.Boot(BuildGameScene);
    Run r{game};
    ChapterTwo* c2 = ChapterTwo::ins;
    GameManager* gm = GameManager::ins;
    using C = ChapterTwo::Condition;
    r.OpenChapter("Chapter2");
    r.ReadWhileTrue([&] { return c2->condition == C::story1 && gm->progress == GameManager::Progress::play; });
    r.Step(30);
    // Each question on its numbered cell, answered with the first choice.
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
    for (int i = 0; i < 60 * 20 && c2->condition != C::story2; ++i) r.Step();
    r.Step(60);
    r.ReadWhileTrue([&] { return c2->condition == C::story2; });
    for (int question = 0; question < 4; ++question) {
        r.Step(30);
        r.Tap("QuizManager/NormalQuiz/AnswerBtn0");
        r.Step(30);
        r.Tap("QuizManager/Explain/NextBtn");
    }
    for (int i = 0; i < 60 * 20 && gm->chapter != GameManager::Chapter::zero; ++i) r.Step();
    r.Step(120);
    if (gm->chapter != GameManager::Chapter::zero || c2->condition != C::none)
        std::fprintf(stderr, "bench: chapter two did not get back to the title\n");
    return r.frames;
}

// Plays chapter three once, every question answered through the drop-downs; returns the frames run.
long PlayChapterThree(bool drawEveryFrame)
{
    engine::testing::HarnessOptions o;
    o.drawEveryFrame = drawEveryFrame;
    o.seed = 7;
    engine::testing::Harness game(o);
    if (!game.Ok()) return 0;
    game.Boot(BuildGameScene);
    Run r{game};
    ChapterThree* c3 = ChapterThree::ins;
    QuizManager* q = QuizManager::ins;
    r.OpenChapter("Chapter3");
    r.ReadWhileTrue([&] { return c3->condition == ChapterThree::Condition::story1; });
    for (int question = 0; question < 5 && q->quizChapterThree.mainObj->ActiveSelf(); ++question) {
        engine::Dropdown* dropdowns[] = {q->quizChapterThree.firstDropdown, q->quizChapterThree.secondDropdown};
        for (int d = 0; d < 2; ++d) {
            r.Step(24);
            r.Tap(dropdowns[d]->Object().Path());
            r.Step(24);
            r.Tap("QuizManager/Dropdown List/Item " + std::to_string(q->quizChapterThree.questionSelecter[size_t(d)]));
        }
        r.Step(24);
        r.Tap("QuizManager/SentenceQuiz/CheckBtn");
        r.Step(30);
        r.Tap("QuizManager/Explain/NextBtn");
    }
    for (int i = 0; i < 60 * 20 && c3->condition != ChapterThree::Condition::story2; ++i) r.Step();
    r.Step(60);
    r.ReadWhileTrue([&] { return c3->condition == ChapterThree::Condition::story2; });
    r.Step(120);
    if (GameManager::ins->chapter != GameManager::Chapter::zero || q->quiz.correctCount[2] != 0 ||
        q->quizChapterThree.mainObj->ActiveInHierarchy())
        std::fprintf(stderr, "bench: chapter three did not get back to the title\n");
    return r.frames;
}

// Plays chapter four once; returns the frames run.
long PlayChapterFour(bool drawEveryFrame)
{
    engine::testing::HarnessOptions o;
    o.drawEveryFrame = drawEveryFrame;
    engine::testing::Harness game(o);
    if (!game.Ok()) return 0;
    game.Boot(BuildGameScene);
    Run r{game};
    ChapterFour* four = ChapterFour::ins;
    r.OpenChapter("Chapter4");
    r.ReadWhileTrue([four] { return four->condition == ChapterFour::Condition::story1; });
    r.Step(30);
    for (int page = 0; page < 5; ++page) {
        r.Tap("ChapterFour/FiveVerb/Grid/Row" + std::to_string(3 + page % 4) + "/Cell" + std::to_string(1 + page));
        r.Step(120);   // reading the explanation
        r.Tap("ChapterFour/FiveVerb/NextPageBtn");
        r.Step(30);
    }
    r.Tap("ChapterFour/FiveVerb/NextBtn");
    r.ReadWhileTrue([four] { return !four->finalQuizObj->ActiveSelf(); });
    for (int k = 0; k < 4; ++k) {
        const std::string q = "ChapterFour/FinalQuiz/Question" + std::to_string(k);
        r.Tap(q + "/Answer");
        game.Type(k % 2 ? "ありがとうございました" : "정말 즐거웠어요");
        r.Step(60);
        r.Tap(q + "/CheckBtn");
        r.Step(30);
    }
    r.Tap("ChapterFour/FinalQuiz/FinishBtn");
    r.Step(120);
    if (GameManager::ins->chapter != GameManager::Chapter::zero || four->finalQuizObj->ActiveInHierarchy())
        std::fprintf(stderr, "bench: chapter four did not get back to the title\n");
    return r.frames;
}

// Plays once in a child process (nothing of SDL is started in this one before) and prints
// the run's speed and the child's peak RSS.
void Report(const char* name, long (*play)(bool), bool draw)
{
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) {
        std::perror("bench: fork");
        return;
    }
    if (child == 0) {
        const double start = WallNow();
        const long frames = play(draw);
        const double wall = WallNow() - start;
        const double fps = wall > 0 ? double(frames) / wall : 0;
        std::printf("%-34s %6ld frames (%.0f s of play) in %.2f s: %.0f frames/s, %.0fx real time\n", name, frames,
                    double(frames) / 60.0, wall, fps, fps / 60.0);
        std::fflush(stdout);
        _exit(frames > 0 ? 0 : 1);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bench: %s did not finish\n", name);
        return;
    }
    std::printf("%-34s peak RSS %.1f MB\n", "", double(usage.ru_maxrss) / 1024.0);
}

} // namespace

int main()
{
    engine::Log::SetEcho(false);
    Report("prologue playthrough, headless", PlayPrologue, false);
    Report("prologue playthrough, drawing", PlayPrologue, true);
    Report("chapter two playthrough, headless", PlayChapterTwo, false);
    Report("chapter two playthrough, drawing", PlayChapterTwo, true);
    Report("chapter three playthrough, headless", PlayChapterThree, false);
    Report("chapter three playthrough, drawing", PlayChapterThree, true);
    Report("chapter four playthrough, headless", PlayChapterFour, false);
    Report("chapter four playthrough, drawing", PlayChapterFour, true);
    return 0;
}
