#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/task.h"

using namespace engine;

namespace {

// A component whose tasks write what they do into a journal, with the frame number.
struct Actor : Component {
    // Borrowed, and null until someone sets it: World does so for its two actors, and a test that
    // adds its own actor must do so before starting a task that notes anything.
    std::vector<std::string>* journal = nullptr;
    void Note(const std::string& s) { journal->push_back(std::to_string(Time::Frame()) + ":" + s); }

    Task Seconds(float s)
    {
        Note("begin");
        co_await WaitSeconds(s);
        Note("end");
    }
    // Ticks n times and notes "done" one frame after the last tick: Frames(3) started on frame 1
    // ticks on 1, 2 and 3 and is done on 4.
    Task Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            Note("tick");
            co_await NextFrame();
        }
        Note("done");
    }
    // The flag is read through the pointer at each check, so it must outlive the wait.
    Task Until(const bool* flag)
    {
        co_await WaitUntil([flag] { return *flag; });
        Note("flag");
    }
    Task Inner()
    {
        Note("inner");
        co_await NextFrame();
        Note("inner-end");
    }
    Task Outer()
    {
        Note("outer");
        co_await Inner();
        Note("outer-end");
    }
    Task UntilMine()
    {
        // The predicate reads a member: it must never run once this component is gone.
        co_await WaitUntil([this] { return ready; });
        Note("mine");
    }
    // The awaited coroutine belongs to the other actor while the outer one belongs to this, so the
    // two can lose their component separately.
    Task AwaitsMember(Actor* other)
    {
        Note("outer");
        co_await other->Frames(5);
        Note("outer-end");
    }
    bool ready = false;
    Task StopsItself()
    {
        Note("a");
        // Called while this very coroutine is executing, so its frame has to survive until the
        // next suspension.
        StopAllTasks();
        Note("b");   // runs on to the next wait, then the task is gone
        co_await NextFrame();
        Note("never");
    }
};

// The journal is declared before the scene and so destroyed after it: actors keep a pointer to it
// for as long as the scene holds them.
struct World {
    std::vector<std::string> journal;
    Scene scene;
    Actor* a;
    Actor* b;
    World()
    {
        // The clock is shared by all tests in the process; without the reset, frame numbers would
        // carry on from the test before.
        Time::Reset();
        Time::BeginFrame(0);   // frame 1 while building
        a = scene.CreateObject("A")->AddComponent<Actor>();
        b = scene.CreateObject("B")->AddComponent<Actor>();
        a->journal = b->journal = &journal;
        scene.FlushAwake();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            // Frame() is read before BeginFrame counts up, so frame n starts at (n - 1) / 60 s:
            // from frame 1 this passes 1/60 and begins frame 2. Dividing anew each time lets no
            // rounding error build up, and frame 31 gets exactly 0.5.
            Time::BeginFrame(double(Time::Frame()) / 60.0);   // exact, as the harness does
            scene.RunFrame();
        }
    }
};

} // namespace

struct WaitCase {
    float seconds;
    const char* expectEnd;   // journal entry of the end, with its frame
};

class WaitSecondsTiming : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitSecondsTiming, ResumesOnTheFirstFrameAtOrPastTheTime)
{
    World w;
    w.a->StartTask(w.a->Seconds(GetParam().seconds));
    ASSERT_EQ(w.journal, (std::vector<std::string>{"1:begin"})) << "first step runs inside StartTask";
    // Well past frame 61, where the longest wait ends, so a second resume would show up as a third
    // entry.
    w.Frames(120);
    ASSERT_EQ(w.journal.size(), 2u);
    EXPECT_EQ(w.journal[1], GetParam().expectEnd);
}

INSTANTIATE_TEST_SUITE_P(Waits, WaitSecondsTiming, ::testing::Values(
    WaitCase{0.0f, "2:end"},      // zero waits until the next frame
    WaitCase{0.01f, "2:end"},     // less than a frame
    WaitCase{0.5f, "31:end"},     // started at t=0 on frame 1; frame 31 is t=0.5
    WaitCase{1.0f, "61:end"}));

TEST(Tasks, NextFrameResumesOncePerFrame)
{
    World w;
    w.a->StartTask(w.a->Frames(3));
    w.Frames(5);
    EXPECT_EQ(w.journal, (std::vector<std::string>{"1:tick", "2:tick", "3:tick", "4:done"}));
}

TEST(Tasks, WaitUntilChecksFromTheNextFrame)
{
    World w;
    bool flag = true;   // already true: still waits for the next frame
    w.a->StartTask(w.a->Until(&flag));
    // StartTask has already run the first step, yet a condition that holds does not let the task
    // through on the same frame.
    EXPECT_TRUE(w.journal.empty());
    w.Frames(1);
    EXPECT_EQ(w.journal, (std::vector<std::string>{"2:flag"}));
}

// A sleeping loop asks Busy after the frame: a condition that does not hold keeps nothing
// awake (it waits for input or another frame), one that holds wants the next frame, and a
// predicate of a component that went away is never called again.
TEST(Tasks, OnlyAConditionThatHoldsKeepsTheLoopAwake)
{
    World w;
    bool flag = false;
    w.a->StartTask(w.a->Until(&flag));
    w.Frames(1);
    EXPECT_FALSE(w.scene.Busy()) << "waiting for the flag needs no frames";
    flag = true;
    EXPECT_TRUE(w.scene.Busy()) << "the flag holds: the task goes on next frame";
    w.Frames(1);
    EXPECT_EQ(w.journal, (std::vector<std::string>{"3:flag"}));
    // The task has finished, so the flag, though still true, is no longer a reason for another
    // frame.
    EXPECT_FALSE(w.scene.Busy());

    w.b->StartTask(w.b->UntilMine());
    // Set first, so that the condition would hold if it were asked; Busy being false then shows
    // that deactivation took it out of the count.
    w.b->ready = true;
    w.b->Object().SetActive(false);
    EXPECT_FALSE(w.scene.Busy()) << "an inactive component's condition is not asked";
}

TEST(Tasks, AwaitedTaskRunsInlineAndTheOuterGoesOn)
{
    World w;
    w.a->StartTask(w.a->Outer());
    w.Frames(2);
    // The outer task goes on in the frame its inner one ends, with no extra frame for the
    // hand-over.
    EXPECT_EQ(w.journal, (std::vector<std::string>{"1:outer", "1:inner", "2:inner-end", "2:outer-end"}));
}

TEST(Tasks, StopAllTasksStopsOnlyThatComponentsTasks)
{
    World w;
    w.a->StartTask(w.a->Frames(10));
    w.b->StartTask(w.b->Frames(2));
    w.a->StopAllTasks();
    w.Frames(3);
    // The two entries of frame 1 are the first steps of a and b, taken inside StartTask before the
    // stop; everything later is b's.
    EXPECT_EQ(w.journal, (std::vector<std::string>{"1:tick", "1:tick", "2:tick", "3:done"}));
    EXPECT_TRUE(w.a->Tasks().Empty());
}

TEST(Tasks, StoppingFromInsideEndsAtTheNextWait)
{
    World w;
    w.a->StartTask(w.a->StopsItself());
    w.Frames(2);
    EXPECT_EQ(w.journal, (std::vector<std::string>{"1:a", "1:b"}));
}

TEST(Tasks, DeactivationAndDestroyStopTasks)
{
    World w;
    w.a->StartTask(w.a->Frames(10));
    w.b->StartTask(w.b->Frames(10));
    w.a->Object().SetActive(false);
    // Nothing runs between the start and the stop, so each actor leaves just its tick of frame 1.
    w.scene.Destroy(&w.b->Object());
    w.Frames(3);
    EXPECT_EQ(w.journal, (std::vector<std::string>{"1:tick", "1:tick"}));
    w.a->Object().SetActive(true);
    w.Frames(2);
    EXPECT_EQ(w.journal.size(), 2u) << "a stopped task does not come back on activation";
}

TEST(Tasks, StartOnInactiveObjectIsRefusedWithALogLine)
{
    World w;
    // Must exist before the refused start to catch its line.
    Log::Capture log;
    w.a->Object().SetActive(false);
    w.a->StartTask(w.a->Frames(1));
    EXPECT_TRUE(w.journal.empty());
    EXPECT_TRUE(log.Contains("\"A\" is inactive"));
}

TEST(Tasks, TaskStartedDuringStepWaitsForTheNextFrame)
{
    struct Starter : Actor {
        Task First()
        {
            co_await NextFrame();
            Note("first");
            // Started while the scene is stepping tasks on frame 2: the new task ticks at once,
            // but its NextFrame must not be satisfied by that same step, hence "done" on 3.
            StartTask(Frames(1));
        }
    };
    World w;
    Starter* s = w.scene.CreateObject("S")->AddComponent<Starter>();
    s->journal = &w.journal;
    // World flushed its own two actors before this one was added.
    w.scene.FlushAwake();
    s->StartTask(s->First());
    w.Frames(3);
    EXPECT_EQ(w.journal, (std::vector<std::string>{"2:first", "2:tick", "3:done"}));
}

TEST(TaskHandles, StopEndsThatTaskAlone)
{
    World w;
    TaskHandle first = w.a->StartTask(w.a->Frames(10));
    TaskHandle second = w.a->StartTask(w.a->Seconds(0.5f));
    EXPECT_TRUE(first.Running());
    first.Stop();
    EXPECT_FALSE(first.Running());
    EXPECT_TRUE(second.Running());
    // Runs to frame 41, past the end of the half-second wait on 31. The stopped task keeps only
    // its first tick.
    w.Frames(40);
    EXPECT_EQ(w.journal, (std::vector<std::string>{"1:tick", "1:begin", "31:end"}));
    EXPECT_FALSE(second.Running()) << "a finished task's handle no longer runs";
    second.Stop();   // stopping a finished task is harmless
}

TEST(TaskHandles, ATaskThatEndsInItsFirstStepGivesAnEmptyHandle)
{
    struct Quick : Component {
        Task Nothing() { co_return; }
    };
    World w;
    Quick* q = w.scene.CreateObject("Q")->AddComponent<Quick>();
    w.scene.FlushAwake();
    TaskHandle h = q->StartTask(q->Nothing());
    EXPECT_FALSE(h.Running());
    // An empty handle has no task behind it, and Stop must accept that.
    h.Stop();
}

TEST(TaskHandles, OutliveTheirRunner)
{
    World w;
    TaskHandle h = w.b->StartTask(w.b->Frames(10));
    w.scene.Destroy(&w.b->Object());
    w.Frames(1);   // reaped: the runner and the task are gone
    EXPECT_FALSE(h.Running());
    h.Stop();
}

// How the component a member coroutine belongs to goes away while another component runs it.
enum class Ending { DestroyObject, DestroyComponent, DeactivateObject, DisableComponent };

class ForeignMemberTask : public ::testing::TestWithParam<Ending> {};

// Two endings remove the component and two leave it in place but inactive or disabled; tasks must
// end the same way in all four.
void End(World& w, Actor* owner, Ending e)
{
    switch (e) {
    case Ending::DestroyObject: w.scene.Destroy(&owner->Object()); break;
    case Ending::DestroyComponent: owner->DestroySelf(); break;
    case Ending::DeactivateObject: owner->Object().SetActive(false); break;
    case Ending::DisableComponent: owner->SetEnabled(false); break;
    }
}

// b's member runs on a's runner; once b goes, ASan would see any resume touch the freed b.
TEST_P(ForeignMemberTask, NeverResumesOnceItsComponentGoes)
{
    World w;
    w.a->StartTask(w.b->Frames(10));
    // Covers both kinds of wait: the first task waits for a frame, this one for a predicate that
    // reads b's own member.
    w.a->StartTask(w.b->UntilMine());
    w.Frames(1);
    End(w, w.b, GetParam());
    // b may be freed during the coming frames, so the test drops its pointer.
    w.b = nullptr;
    w.Frames(3);
    EXPECT_EQ(w.journal, (std::vector<std::string>{"1:tick", "2:tick"}));
    // The runner has to let go of the tasks, beyond merely not resuming them.
    EXPECT_TRUE(w.a->Tasks().Empty());
}

TEST_P(ForeignMemberTask, StopsTheTaskAwaitingIt)
{
    World w;
    w.a->StartTask(w.a->AwaitsMember(w.b));
    w.Frames(1);
    End(w, w.b, GetParam());
    // More frames than the five ticks need, so either coroutine would leave a trace if it went on.
    w.Frames(10);
    EXPECT_EQ(w.journal, (std::vector<std::string>{"1:outer", "1:tick", "2:tick"}))
        << "the outer task does not go on past a member of a component that went";
    EXPECT_TRUE(w.a->Tasks().Empty());
}

INSTANTIATE_TEST_SUITE_P(Endings, ForeignMemberTask,
                         ::testing::Values(Ending::DestroyObject, Ending::DestroyComponent,
                                           Ending::DeactivateObject, Ending::DisableComponent));

TEST(Tasks, ForeignMemberTaskStaysStoppedWhenItsComponentComesBack)
{
    World w;
    w.a->StartTask(w.b->Frames(10));
    w.b->Object().SetActive(false);
    // No frame runs between the two calls, so the stop has to take effect on deactivation itself
    // and not by a check at the next step.
    w.b->Object().SetActive(true);
    w.Frames(3);
    EXPECT_EQ(w.journal, (std::vector<std::string>{"1:tick"}));
}

TEST(Tasks, ForeignMemberTaskRunsWhileItsComponentLives)
{
    World w;
    w.a->StartTask(w.b->Frames(2));
    w.Frames(3);
    EXPECT_EQ(w.journal, (std::vector<std::string>{"1:tick", "2:tick", "3:done"}));
}

TEST(Tasks, ForeignMemberOfAnInactiveComponentIsNotStarted)
{
    World w;
    Log::Capture log;
    w.b->Object().SetActive(false);
    // Here a, the runner, is active; the refusal comes from the state of b, whose member it is.
    TaskHandle h = w.a->StartTask(w.b->Frames(1));
    EXPECT_FALSE(h.Running());
    EXPECT_TRUE(w.journal.empty());
    EXPECT_TRUE(log.Contains("task not started"));
}

// Only components a task was started on are stepped, in creation order whatever order their
// tasks began in; one whose tasks ended is stepped again once it gets a new one, and one that
// gets its first task from a later component's task mid-frame runs it from the next frame on.
TEST(Tasks, ComponentsWithTasksStepInCreationOrder)
{
    struct Named : Actor {
        std::string name;
        Named* kicks = nullptr;
        Task Tick()
        {
            co_await NextFrame();
            Note(name);
            if (kicks) kicks->StartTask(kicks->Tick());
        }
    };
    World w;
    std::vector<Named*> n;
    for (const char* name : {"x", "y", "z"}) {
        n.push_back(w.scene.CreateObject(name)->AddComponent<Named>());
        n.back()->journal = &w.journal;
        n.back()->name = name;
    }
    w.scene.FlushAwake();
    for (int i : {2, 0, 1}) n[size_t(i)]->StartTask(n[size_t(i)]->Tick());
    w.Frames(1);
    EXPECT_EQ(w.journal, (std::vector<std::string>{"2:x", "2:y", "2:z"}));
    // All ended. z's next tick starts x's, whose place in that frame's walk has passed.
    w.journal.clear();
    n[2]->kicks = n[0];
    n[2]->StartTask(n[2]->Tick());
    w.Frames(2);
    EXPECT_EQ(w.journal, (std::vector<std::string>{"3:z", "4:x"}));
}
