/*
 * Drives the animator state machine and the parser of its text format without a window or the app
 * harness. Frame moves the global clock and runs the scene once, and AddAnimator builds an
 * animator from controller text, by default the small rig below. Scripted steps cover the
 * transitions, tables of bad lines cover the parser's messages, and the last test checks that
 * sleeping until NextWake gives the same result as running each frame. Since the clock is global,
 * tests that use it call Time::Reset before they build a scene.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/platform/resources.h"

using namespace engine;

namespace {

// A character's controller in small: a flag, two triggers, timed one-shots.
const char* kRig = R"(
bool isMainTitle
bool walking
trigger wave
trigger isStart
state idle clip=idle loop length=2
state title clip=title_pose length=3
state wave once length=1.2
state walk length=0.8
state start once length=0.5
transition * -> wave when wave
transition * -> title when isMainTitle
transition title -> start when isStart
transition start -> idle exit 0.5
transition wave -> idle exit 1.2
transition idle -> walk when walking
transition walk -> idle when !walking
default idle
)";

// Advances by a sixtieth of a second. The clock has to move before the scene runs, as the animator
// takes its state time and exit times from it.
void Frame(Scene& s)
{
    Time::BeginFrame(Time::Now() + 1.0 / 60);
    s.RunFrame();
}

Animator* AddAnimator(Scene& s, const char* text = kRig)
{
    // The controller is assigned while the scope is open, so the animator has it before it starts.
    // When this function returns, the default state is already entered and StateChanges is 1, with
    // no frame run yet. The names of the two objects make up the path Stage/Hiyori seen in log
    // lines.
    Scene::BuildScope build(s);
    auto* a = s.CreateObject("Stage")->AddChild("Hiyori")->AddComponent<Animator>();
    a->controller = ParseAnimatorController(text, "test.controller");
    return a;
}

// One step of a scripted run: an action on the animator, or a check of where it is.
struct Step {
    // name is a parameter for Trigger, Reset and Bool, and a state for Expect; the other
    // operations leave it empty.
    enum Op { Trigger, Reset, Bool, Frames, Disable, Enable, Expect } op;
    const char* name = "";
    int arg = 0;          // bool value, frame count, or expected StateChanges (-1: any)
};

// Short builders that let a whole script fit on a line or two: T sets a trigger, R resets it, B
// sets a bool and F runs frames.
Step T(const char* n) { return {Step::Trigger, n}; }
Step R(const char* n) { return {Step::Reset, n}; }
Step B(const char* n, bool v) { return {Step::Bool, n, v}; }
Step F(int n = 1) { return {Step::Frames, "", n}; }
Step Off() { return {Step::Disable}; }
Step On() { return {Step::Enable}; }
// Without a count, arg stays -1 and just the state is compared.
Step Is(const char* state, int changes = -1) { return {Step::Expect, state, changes}; }

struct TransitionCase {
    const char* name;
    std::vector<Step> steps;
};

// GoogleTest finds this through the type's namespace and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const TransitionCase& c, std::ostream* os) { *os << c.name; }

class AnimatorTransitions : public ::testing::TestWithParam<TransitionCase> {};

} // namespace

TEST_P(AnimatorTransitions, FollowsTheScript)
{
    // The clock is shared by the whole process, so it is set back before the scene is built;
    // otherwise a case would start at the time where the previous one stopped.
    Time::Reset();
    Scene s;
    Animator* a = AddAnimator(s);
    int at = 0;
    for (const Step& step : GetParam().steps) {
        // Steps are counted from 1, so "step 3" in a failure is the third entry of the script.
        ++at;
        switch (step.op) {
        case Step::Trigger: a->SetTrigger(step.name); break;
        case Step::Reset: a->ResetTrigger(step.name); break;
        case Step::Bool: a->SetBool(step.name, step.arg != 0); break;
        case Step::Frames: for (int i = 0; i < step.arg; ++i) Frame(s); break;
        case Step::Disable: a->SetEnabled(false); break;
        case Step::Enable: a->SetEnabled(true); break;
        case Step::Expect:
            EXPECT_EQ(a->CurrentState(), step.name) << "step " << at;
            // Counting changes catches what the state name cannot: a state that is left and
            // entered again still has the same name.
            if (step.arg >= 0) {
                EXPECT_EQ(a->StateChanges(), step.arg) << "step " << at;
            }
            break;
        }
    }
}

// Counts start at 1 for entering idle. In AnyStateFlagInterruptsOneShot, frame 1 goes to title (2)
// through the flag; in frame 2 the flag does not enter title again, so the waiting isStart leads
// to start (3); in frame 3 the flag applies again and cuts start short (4), long before its exit
// at 0.5 s. A trigger from any state does enter its own state again, which is why a second wave
// gives 3. Bools and pending triggers outlast a disable, while the state goes back to the default.
INSTANTIATE_TEST_SUITE_P(Cases, AnimatorTransitions, ::testing::Values(
    TransitionCase{"StartsInDefault", {Is("idle", 1), F(3), Is("idle", 1)}},
    TransitionCase{"TriggerTakesItsTransitionThatFrame", {T("wave"), F(), Is("wave", 2)}},
    TransitionCase{"BoolHoldsBothWays", {B("walking", true), F(), Is("walk", 2), F(5), Is("walk", 2),
                                         B("walking", false), F(), Is("idle", 3)}},
    // Entered on frame 1 at 0 s; 1.2 s later is frame 73.
    TransitionCase{"ExitTimeWaits", {T("wave"), F(), Is("wave"), F(71), Is("wave"), F(), Is("idle", 3)}},
    // A flag that still holds takes its any-state transition out of a one-shot at once.
    TransitionCase{"AnyStateFlagInterruptsOneShot", {B("isMainTitle", true), T("isStart"), F(), Is("title", 2),
                                                     F(), Is("start", 3), F(), Is("title", 4)}},
    TransitionCase{"AnyStateFlagDoesNotReenter", {B("isMainTitle", true), F(10), Is("title", 2)}},
    TransitionCase{"AnyStateTriggerReenters", {T("wave"), F(10), Is("wave", 2), T("wave"), F(), Is("wave", 3)}},
    // Consumed on use: after the exit back to idle the old trigger does not fire again.
    TransitionCase{"UsedTriggerIsConsumed", {T("wave"), F(), Is("wave", 2), F(72), Is("idle", 3), F(5), Is("idle", 3)}},
    TransitionCase{"UnusedTriggerWaitsForItsTransition", {T("isStart"), F(20), Is("idle", 1),
                                                          B("isMainTitle", true), F(), Is("title"), F(), Is("start")}},
    TransitionCase{"ResetTriggerClearsIt", {T("isStart"), F(), R("isStart"), B("isMainTitle", true), F(2), Is("title", 2)}},
    // Earlier transitions in the list win: wave comes before title.
    TransitionCase{"ListOrderDecides", {B("isMainTitle", true), T("wave"), F(), Is("wave", 2)}},
    TransitionCase{"DisabledDoesNotEvaluate", {Off(), T("wave"), F(5), Is("idle", 1)}},
    TransitionCase{"TriggerSetWhileDisabledIsTakenAfter", {Off(), T("wave"), F(5), On(), Is("idle", 2), F(), Is("wave", 3)}},
    TransitionCase{"ReenableReturnsToDefaultKeepsBools", {B("walking", true), F(), Is("walk", 2), Off(), F(),
                                                          On(), Is("idle", 3), F(), Is("walk", 4)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Animator, StateTimeAndNormalizedTime)
{
    Time::Reset();
    Scene s;
    Animator* a = AddAnimator(s);
    Frame(s);
    // The clock has already moved by a sixtieth, yet the state's time starts with its first
    // update. The 150 frames after it therefore give exactly 2.5 s.
    EXPECT_EQ(a->StateTime(), 0) << "the frame of entry is time 0";
    for (int i = 0; i < 150; ++i) Frame(s);   // 2.5 s into a 2 s loop
    EXPECT_NEAR(a->StateTime(), 2.5f, 1e-4);
    // idle loops every 2 s, so 2.5 s is 0.5 s into the second round, and 0.5 / 2 = 0.25.
    EXPECT_NEAR(a->NormalizedTime(), 0.25f, 1e-4);
    a->SetTrigger("wave");
    Frame(s);
    EXPECT_EQ(a->StateTime(), 0);
    ASSERT_NE(a->CurrentStateInfo(), nullptr);
    EXPECT_EQ(a->CurrentStateInfo()->clip, "wave");
    for (int i = 0; i < 36; ++i) Frame(s);
    // 36 frames are 0.6 s, half of the 1.2 s that wave lasts.
    EXPECT_NEAR(a->NormalizedTime(), 0.5f, 1e-4);
}

TEST(Animator, UnknownParameterLogsOncePerName)
{
    Time::Reset();
    Scene s;
    Animator* a = AddAnimator(s);
    // Opened after the animator is built, so just the messages from the calls below are collected.
    Log::Capture log;
    a->SetBool("nope", true);
    a->SetTrigger("nope");
    // Third use of the same unknown name, through a third function, and still one log line; an
    // unknown parameter reads as false.
    EXPECT_FALSE(a->GetBool("nope"));
    a->SetTrigger("walking");           // a bool is not a trigger
    a->SetTrigger("walking");
    Frame(s);
    std::vector<std::string> want = {"animator \"Stage/Hiyori\": no parameter \"nope\"",
                                     "animator \"Stage/Hiyori\": \"walking\" is a bool, not a trigger"};
    // The whole list is compared, which checks the order and also that the repeated calls added
    // nothing.
    EXPECT_EQ(log.Lines(), want);
    EXPECT_EQ(a->CurrentState(), "idle");
    // Two SetTrigger calls on a bool were refused and left its value alone, so the frame above did
    // not move to walk either.
    EXPECT_FALSE(a->GetBool("walking"));
}

TEST(Animator, ParametersReadBack)
{
    Time::Reset();
    Scene s;
    Animator* a = AddAnimator(s);
    EXPECT_TRUE(a->HasParameter("isMainTitle"));
    EXPECT_TRUE(a->HasParameter("wave"));
    EXPECT_FALSE(a->HasParameter("idle")) << "a state is not a parameter";
    a->SetBool("isMainTitle", true);
    EXPECT_TRUE(a->GetBool("isMainTitle"));
    a->SetTrigger("isStart");
    EXPECT_TRUE(a->GetBool("isStart")) << "a pending trigger reads true";
}

TEST(Animator, ControllerSwappedWhileActiveStartsItsDefault)
{
    Time::Reset();
    Scene s;
    Animator* a = AddAnimator(s);
    a->SetBool("walking", true);
    Frame(s);
    ASSERT_EQ(a->CurrentState(), "walk");
    // Shares just the parameter name walking with the first controller. Its value must survive the
    // swap by name, for the new text never sets it.
    a->controller = ParseAnimatorController("bool walking\nstate rest\nstate run\n"
                                            "transition rest -> run when walking\ndefault rest\n",
                                            "other.controller");
    // One frame both enters rest, the new default, and takes the transition out of it.
    Frame(s);
    EXPECT_EQ(a->CurrentState(), "run") << "entered rest, kept walking, moved on";
}

TEST(Animator, NoControllerIsQuiet)
{
    Time::Reset();
    Scene s;
    Animator* a = AddAnimator(s, "");
    // Capture begins after the empty controller text has been parsed, so the silence checked below
    // is that of the animator without a controller.
    Log::Capture log;
    a->controller = nullptr;
    Frame(s);
    EXPECT_EQ(a->CurrentState(), "");
    EXPECT_EQ(a->CurrentStateInfo(), nullptr);
    EXPECT_EQ(a->NormalizedTime(), 0);
    EXPECT_TRUE(log.Lines().empty());
}

// --- the text format ---

TEST(AnimatorControllerText, ReadsEveryDeclaration)
{
    Log::Capture log;
    auto c = ParseAnimatorController(kRig, "test.controller");
    // The message after << is evaluated only if the check fails, and then there is a first line to
    // read; the index does no harm on an empty log.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
    EXPECT_EQ(c->bools, (std::vector<std::string>{"isMainTitle", "walking"}));
    EXPECT_EQ(c->triggers, (std::vector<std::string>{"wave", "isStart"}));
    ASSERT_EQ(c->states.size(), 5u);
    EXPECT_EQ(c->states[1].clip, "title_pose");
    // title is declared without loop or once, so looping is the default and "once" is what turns
    // it off.
    EXPECT_TRUE(c->states[1].loop);
    EXPECT_EQ(c->states[2].clip, "wave") << "the clip defaults to the state's name";
    EXPECT_FALSE(c->states[2].loop);
    EXPECT_FLOAT_EQ(c->states[2].length, 1.2f);
    // Transitions keep the order of the text, which matters because the earlier one wins when
    // several apply. The indices below follow that order: 3 is start -> idle and 6 is walk ->
    // idle.
    ASSERT_EQ(c->transitions.size(), 7u);
    EXPECT_EQ(c->transitions[0].from, "*");
    EXPECT_EQ(c->transitions[3].exitTime, 0.5f);
    EXPECT_TRUE(c->transitions[3].conditions.empty());
    ASSERT_EQ(c->transitions[6].conditions.size(), 1u);
    EXPECT_EQ(c->transitions[6].conditions[0].parameter, "walking");
    // !walking is stored as the plain name with a wanted value of false.
    EXPECT_FALSE(c->transitions[6].conditions[0].value);
    EXPECT_EQ(c->defaultState, "idle");
}

TEST(AnimatorControllerText, ConditionsAndExitTogether)
{
    // Puts three forms of condition on one line: a bare name wants true, b=false wants false, and
    // a trigger is named alone. The exit time follows them, and the text after # is ignored.
    auto c = ParseAnimatorController("bool a\nbool b\ntrigger t\nstate x\nstate y\n"
                                     "transition x -> y when a b=false t exit 0.25  # all of them\n",
                                     "test.controller");
    ASSERT_EQ(c->transitions.size(), 1u);
    const auto& t = c->transitions[0];
    ASSERT_EQ(t.conditions.size(), 3u);
    EXPECT_TRUE(t.conditions[0].value);
    EXPECT_FALSE(t.conditions[1].value);
    EXPECT_EQ(t.conditions[2].parameter, "t");
    EXPECT_FLOAT_EQ(t.exitTime, 0.25f);
    EXPECT_EQ(c->defaultState, "x") << "without a default line the first state is the default";
}

namespace {

struct BadLineCase {
    const char* line;      // put on line 4, after three good declarations
    const char* message;   // the whole log line
};

// Shows the bad line itself in a failure, in quotes, so an empty or cut off line can be
// recognised.
void PrintTo(const BadLineCase& c, std::ostream* os) { *os << '"' << c.line << '"'; }

class AnimatorControllerBadLine : public ::testing::TestWithParam<BadLineCase> {};

} // namespace

TEST_P(AnimatorControllerBadLine, ReportsFileAndLineAndSkipsIt)
{
    const BadLineCase& c = GetParam();
    // Three good lines first, so the line under test is number 4 as the expected message says. The
    // good lines after it prove that parsing goes on past the bad one.
    std::string text = std::string("trigger wave\nstate idle\nstate wave once\n") + c.line +
                       "\ntransition wave -> idle exit 1\ndefault idle\n";
    Log::Capture log;
    auto ctrl = ParseAnimatorController(text, "data/rigs/x.controller");
    // A failure means no line or at least two. With none the message stays empty, and with more
    // the second line, the unexpected one, is printed, so index 1 exists when it is read.
    ASSERT_EQ(log.Lines().size(), 1u) << (log.Lines().empty() ? "" : log.Lines()[1]);
    EXPECT_EQ(log.Lines()[0], std::string("data/rigs/x.controller:4: ") + c.message);
    // The lines around it still load.
    EXPECT_GE(ctrl->states.size(), 2u);
    // The transition after the bad line must be the last one in the list, so a refused transition
    // cannot have been added behind it.
    EXPECT_EQ(ctrl->transitions.back().to, "idle");
    EXPECT_EQ(ctrl->defaultState, "idle");
}

INSTANTIATE_TEST_SUITE_P(Lines, AnimatorControllerBadLine, ::testing::Values(
    BadLineCase{"stat walk", "unknown line \"stat\""},
    BadLineCase{"state", "state needs a name"},
    BadLineCase{"state idle", "state \"idle\" is declared twice"},
    BadLineCase{"state walk length=fast", "bad length \"fast\""},
    BadLineCase{"state walk length=-1", "bad length \"-1\""},
    BadLineCase{"state walk colour=red", "unknown state option \"colour=red\""},
    BadLineCase{"trigger wave", "parameter \"wave\" is declared twice"},
    BadLineCase{"bool", "bool needs one name"},
    BadLineCase{"transition idle wave when wave", "transition needs \"from -> to\""},
    BadLineCase{"transition idle -> nowhere when wave", "no state \"nowhere\""},
    BadLineCase{"transition nowhere -> idle when wave", "no state \"nowhere\""},
    BadLineCase{"transition idle -> wave when waving", "no parameter \"waving\""},
    BadLineCase{"transition idle -> wave when !wave", "trigger \"wave\" cannot be false"},
    BadLineCase{"transition idle -> wave when wave=maybe", "bad condition \"wave=maybe\""},
    BadLineCase{"transition idle -> wave", "transition needs \"when\" conditions or an \"exit\" time"},
    BadLineCase{"transition idle -> wave when", "\"when\" needs a condition"},
    BadLineCase{"transition idle -> wave exit soon", "bad exit time \"soon\""},
    BadLineCase{"transition idle -> wave exit 1 now", "unexpected \"now\""},
    BadLineCase{"default", "default needs one state name"}),
    [](const auto& info) { return "Line" + std::to_string(info.index); });

TEST(AnimatorControllerText, UnknownDefaultFallsBackToFirstState)
{
    Log::Capture log;
    auto c = ParseAnimatorController("state a\nstate b\ndefault c\n", "data/rigs/x.controller");
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"data/rigs/x.controller:3: no state \"c\""});
    EXPECT_EQ(c->defaultState, "a");
}

TEST(AnimatorControllerText, MissingFileLogsAndGivesNull)
{
    Log::Capture log;
    // The name is given relative to the data directory, and the log line shows it with data/ in
    // front. The caller gets null and has to check for it.
    EXPECT_EQ(LoadAnimatorController("rigs/no_such_rig.controller"), nullptr);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"data/rigs/no_such_rig.controller: not found"});
}

// The shipped controllers load without a single complaint.
TEST(AnimatorControllerText, EveryShippedControllerIsClean)
{
    std::filesystem::path dir = std::filesystem::path(Resources::DataDir()) / "rigs";
    // directory_iterator throws on a missing directory, so this turns that into an ordinary
    // failure that names the path.
    ASSERT_TRUE(std::filesystem::exists(dir)) << dir << " is missing";
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".controller") continue;
        // A new capture for each file, so the messages of one controller are not counted against
        // the next.
        Log::Capture log;
        auto c = LoadAnimatorController("rigs/" + entry.path().filename().string());
        ASSERT_NE(c, nullptr);
        EXPECT_FALSE(c->states.empty()) << entry.path().filename();
        EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
    }
}

// A loop that sleeps until NextWake must take each transition in the frame it would take it
// running every frame: at an exit time, and at once for a trigger set after the Update.
TEST(AnimatorWake, NamesTheNextTransitionTime)
{
    Time::Reset();
    Scene s;
    Animator* a = AddAnimator(s);
    Frame(s);
    // Looping on in idle opens no transition: those that apply there wait for a parameter, and
    // nothing is set yet.
    EXPECT_EQ(a->NextWake(), Component::kNoWake) << "idle waits for nothing by itself";

    a->SetTrigger("wave");   // after this frame's Update, as a task would
    // A wake time equal to the present means that no sleep is allowed. Without it, a trigger set
    // after the update would wait until something else woke the loop.
    EXPECT_EQ(a->NextWake(), Time::Now()) << "a pending trigger wants the very next frame";
    Frame(s);
    ASSERT_EQ(a->CurrentState(), "wave");
    // wave has a single way out that depends on time, its exit at 1.2 s, and was entered in the
    // frame just run.
    const double due = a->NextWake();
    EXPECT_NEAR(due - Time::Now(), 1.2, 1e-6) << "the wave's exit time";

    // Sleep until then: one frame there ends the wave.
    Time::BeginFrame(due);
    s.RunFrame();
    EXPECT_EQ(a->CurrentState(), "idle");

    a->SetBool("isMainTitle", true);
    EXPECT_EQ(a->NextWake(), Time::Now()) << "a flag that opens a transition";
    Frame(s);
    EXPECT_EQ(a->CurrentState(), "title");
    // The flag's transition leads to title, where the animator already is. If it still counted as
    // open, the loop would be woken for each frame and never sleep.
    EXPECT_EQ(a->NextWake(), Component::kNoWake) << "the flag stays on: no re-entry to wait for";
}
