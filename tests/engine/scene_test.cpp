/*
 * Checks how a scene runs its objects: callback order, lookup, activity through the hierarchy,
 * templates, single instances, rect layout and the next wake time. Lifecycle tests put Probe
 * components on objects; a probe appends "tag.Event" to whatever vector the shared journal pointer
 * names, and a Journal on the stack sets and clears that pointer. Frame() moves the clock and then
 * runs the scene, so a test can compare the collected lines after a known number of frames. The
 * clock is global as well, which is why tests that care about time reset it first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

using namespace engine;

namespace {

// Null unless a Journal is alive; probes check this, so a scene can outlive the Journal without
// writing into a dead vector.
std::vector<std::string>* journal = nullptr;

struct Probe : Component {
    std::string tag;
    explicit Probe(std::string t) : tag(std::move(t)) {}
    // Writes the tag and the event joined by a dot, so one vector shows the order across several
    // probes, for example "a.Awake".
    void Note(const char* what) { if (journal) journal->push_back(tag + "." + what); }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

// Use one at a time: a second Journal would take over the pointer, and its destructor would leave
// null behind for the first. Declared before the Scene, it dies after it, so the callbacks of the
// scene's teardown still have a vector to go to.
struct Journal {
    std::vector<std::string> lines;
    Journal() { journal = &lines; }
    ~Journal() { journal = nullptr; }
};

// The clock moves first, by 1/60 s, so that components see the new time while RunFrame calls them.
void Frame(Scene& s)
{
    Time::BeginFrame(Time::Now() + 1.0 / 60);
    s.RunFrame();
}

} // namespace

TEST(SceneLifecycle, CallsInOrderAcrossFramesAndDestroy)
{
    Time::Reset();
    Journal j;
    Scene s;
    SceneObject* o = s.CreateObject("A");
    o->AddComponent<Probe>("a");
    // CreateObject and AddComponent record nothing by themselves; the Awake comes with the first
    // Frame below.
    EXPECT_TRUE(j.lines.empty()) << "Awake waits until the builder is done";
    Frame(s);
    Frame(s);
    s.Destroy(o);
    // Marked objects are gone for the game at once; the memory goes at the end of the frame.
    EXPECT_EQ(s.FindPath("A"), nullptr);
    // The pointer may still be read here because no frame has run since Destroy. After the next
    // Frame it must not be touched.
    EXPECT_EQ(o->GetComponent<Probe>()->tag, "a");
    Frame(s);
    // Three frames give two Updates, since Destroy comes before the third. Start appears once, in
    // the same frame as the first Update or before it.
    std::vector<std::string> want = {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.Update",
                                     "a.OnDisable", "a.OnDestroy"};
    EXPECT_EQ(j.lines, want);
}

TEST(SceneFind, ByPathNameAndTagWithActiveRules)
{
    Scene s;
    SceneObject* title = s.CreateObject("MainTitleManager");
    SceneObject* btn = title->AddChild("StartBtn");
    SceneObject* label = btn->AddChild("Label");
    label->AddTag("AlphabetBtn");
    SceneObject* hidden = s.CreateObject("Hidden");
    hidden->AddChild("Inner")->AddTag("AlphabetBtn");
    // Inner's own flag is not touched. It counts as inactive through its parent, which is what the
    // Find and FindWithTag checks below rely on.
    hidden->SetActive(false);

    EXPECT_EQ(s.FindPath("MainTitleManager/StartBtn/Label"), label);
    EXPECT_EQ(s.FindPath("MainTitleManager/Nope"), nullptr);
    EXPECT_EQ(s.FindPath(""), nullptr);
    EXPECT_EQ(s.Find("StartBtn"), btn);
    EXPECT_EQ(s.Find("Inner"), nullptr) << "Find skips inactive objects by default";
    EXPECT_NE(s.Find("Inner", false), nullptr);
    // Label and Inner carry the same tag: the default search leaves out the hidden Inner and gives
    // 1, while passing false gives 2.
    EXPECT_EQ(s.FindWithTag("AlphabetBtn").size(), 1u);
    EXPECT_EQ(s.FindWithTag("AlphabetBtn", false).size(), 2u);
    EXPECT_EQ(label->Path(), "MainTitleManager/StartBtn/Label");
    EXPECT_EQ(btn->Child(0), label);
    // StartBtn has one child, so index 1 is past the end and must answer null.
    EXPECT_EQ(btn->Child(1), nullptr);
}

TEST(SceneLifecycle, AwakeWaitsForActivationAndEnableFollowsTheHierarchy)
{
    Time::Reset();
    Journal j;
    Scene s;
    SceneObject* parent = s.CreateObject("P");
    SceneObject* child = parent->AddChild("C");
    child->AddComponent<Probe>("c");
    parent->SetActive(false);
    // Runs the waiting Awakes without a frame. The probe is still hidden, so it has to stay in the
    // queue instead of being woken or dropped.
    s.FlushAwake();
    EXPECT_TRUE(j.lines.empty()) << "no Awake while hidden";
    parent->SetActive(true);
    // No flush or frame lies between the activation and this check, so SetActive itself wakes the
    // probe. Start is missing from the list because it needs a frame.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    j.lines.clear();
    parent->SetActive(false);
    child->SetActive(false);   // already hidden through its parent: no second OnDisable
    parent->SetActive(true);   // the child stays hidden itself
    EXPECT_EQ(j.lines, (std::vector<std::string>{"c.OnDisable"}));
    // Switched off while the object is hidden, so this adds no second OnDisable either. The list
    // below stays at the one line from hiding the parent.
    child->GetComponent<Probe>()->SetEnabled(false);
    child->SetActive(true);    // a disabled component gets no OnEnable
    EXPECT_EQ(j.lines, (std::vector<std::string>{"c.OnDisable"}));
}

// Objects keep their last answer to ActiveInHierarchy: every change above them must reach it,
// however deep, right after it was asked.
TEST(SceneActivity, AnAnswerKeptIsRenewedByEveryChangeAbove)
{
    Scene s;
    SceneObject* top = s.CreateObject("T");
    SceneObject* mid = top->AddChild("M");
    SceneObject* leaf = mid->AddChild("L");
    SceneObject* other = s.CreateObject("O");
    // Asking here matters: it makes the leaf store an answer, so the check after the change would
    // catch a stale one.
    EXPECT_TRUE(leaf->ActiveInHierarchy());
    top->SetActive(false);
    EXPECT_FALSE(leaf->ActiveInHierarchy()) << "a grandparent hidden";
    top->SetActive(true);
    EXPECT_TRUE(leaf->ActiveInHierarchy()) << "and shown again";
    // Hidden before the leaf moves in, so the move alone has to renew the leaf's answer.
    other->SetActive(false);
    leaf->SetParent(other);
    EXPECT_FALSE(leaf->ActiveInHierarchy()) << "moved under a hidden object";
    leaf->SetParent(mid);
    EXPECT_TRUE(leaf->ActiveInHierarchy()) << "moved back";
    SceneObject* fresh = leaf->AddChild("F");
    // Asked before the Destroy so that a stored "active" exists which the ancestor's end must
    // overturn. No frame runs after that, so fresh can still be read.
    EXPECT_TRUE(fresh->ActiveInHierarchy());
    s.Destroy(mid);
    EXPECT_FALSE(fresh->ActiveInHierarchy()) << "an ancestor destroyed, not yet reaped";
}

// Destroys the object from inside its own callback and then goes on using it, which works only if
// the release waits until the component's Update has returned.
TEST(SceneLifecycle, ComponentMayDestroyItsObjectDuringUpdate)
{
    struct SelfDestruct : Component {
        int updates = 0;
        void Update() override
        {
            ++updates;
            GetScene().Destroy(&Object());
            Object().SetName("still-valid-until-reaped");
        }
    };
    Scene s;
    SceneObject* o = s.CreateObject("X");
    o->AddComponent<SelfDestruct>();
    s.RunFrame();
    s.RunFrame();
    EXPECT_EQ(s.ObjectCount(), 0u);
}

TEST(SceneTemplates, InstantiateClonesUnderParentAndWakesAtOnce)
{
    Journal j;
    Scene s;
    // A static registration, not tied to s. The builder runs once per Instantiate on the new root,
    // so two clones get separate probes and separate Text children.
    Scene::RegisterTemplate("pf_test", [](SceneObject& root) {
        root.AddComponent<Probe>("clone");
        root.AddChild("Text");
    });
    SceneObject* parent = s.CreateObject("Parent");
    SceneObject* a = s.Instantiate("pf_test", parent);
    SceneObject* b = s.Instantiate("pf_test", parent);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(parent->ChildCount(), 2u);
    EXPECT_NE(a->FindPath("Text"), nullptr);
    // Neither FlushAwake nor a frame was needed, unlike with CreateObject. The first clone is
    // fully awake before the second is built, so the pairs do not interleave.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"clone.Awake", "clone.OnEnable", "clone.Awake", "clone.OnEnable"}));

    // Must exist before the failing call, as it collects the message that call logs.
    Log::Capture log;
    EXPECT_EQ(s.Instantiate("pf_missing", parent), nullptr);
    EXPECT_TRUE(log.Contains("template \"pf_missing\" not found"));
}

namespace {
struct Manager : Component {
    // Shared by all scenes in the process, so OnDestroy has to give it back or a later scene would
    // meet a pointer to a dead component.
    static inline Manager* ins = nullptr;
    void Awake() override { RegisterInstance(ins, this); }
    void OnDestroy() override { UnregisterInstance(ins, this); }
};
struct Sound : Component {
    static inline Sound* ins = nullptr;
    // Differs from Manager in what a newcomer loses: here just the component goes, and the object
    // with its children stays.
    void Awake() override { RegisterInstanceComponentOnly(ins, this); }
    void OnDestroy() override { UnregisterInstance(ins, this); }
};
} // namespace

TEST(SingleInstance, NewcomerDestroysItsObjectOrOnlyItsComponent)
{
    {
        // The inner block ends this scene before the last two checks, so they see the static
        // pointers after its components are gone.
        Scene s;
        SceneObject* first = s.CreateObject("First");
        first->AddComponent<Manager>();
        first->AddComponent<Sound>();
        SceneObject* second = s.CreateObject("Second");
        second->AddComponent<Manager>();
        SceneObject* third = s.CreateObject("Third");
        third->AddComponent<Sound>();
        third->AddChild("KeepMe");
        // One frame wakes them all. First was created earliest, so its components must hold the
        // instances when those of Second and Third arrive.
        s.RunFrame();
        EXPECT_EQ(Manager::ins, first->GetComponent<Manager>());
        EXPECT_EQ(Sound::ins, first->GetComponent<Sound>());
        EXPECT_EQ(s.FindPath("Second"), nullptr) << "a second manager takes its object with it";
        ASSERT_NE(s.FindPath("Third/KeepMe"), nullptr) << "a second sound manager leaves its object";
        EXPECT_EQ(s.FindPath("Third")->GetComponent<Sound>(), nullptr);
    }
    EXPECT_EQ(Manager::ins, nullptr) << "the scene going away clears the instance";
    EXPECT_EQ(Sound::ins, nullptr);
}

TEST(RectTransform, AnchorsPivotSizeAndPositions)
{
    Scene s;
    SceneObject* panel = s.CreateObject("Panel");
    // The anchor (0.5, 1) of the 1920 × 1080 area is (960, 1080); the offset of -40 puts the pivot
    // at (960, 1040). With the same fractions as pivot, the rect starts at 960 - 880 = 80 and 1040
    // - 300 = 740, y growing downwards.
    panel->Transform().Place({0.5f, 1.0f}, {0, -40}, {1760, 300});
    EXPECT_EQ(panel->Transform().WorldRect(), (Rect{80, 740, 1760, 300}));
    SceneObject* text = panel->AddChild("Text");
    // Insets go left, top, right, bottom: x = 80 + 48, y = 740 + 56, width = 1760 - 96, height =
    // 300 - 80.
    text->Transform().Stretch(48, 56, 48, 24);
    EXPECT_EQ(text->Transform().WorldRect(), (Rect{128, 796, 1664, 220}));
    SceneObject* dot = panel->AddChild("Dot");
    dot->Transform().Place({0, 0}, {10, 20}, {4, 4});
    dot->Transform().SetWorldPosition({500, 800});
    EXPECT_EQ(dot->Transform().WorldPosition(), (Vec2{500, 800}));
    // The local position is measured from the parent's pivot at (960, 1040), not from its corner
    // or the dot's anchor.
    EXPECT_EQ(dot->Transform().LocalPosition(), (Vec2{500 - 960, 800 - 1040}));
    panel->Transform().scale = {0.5f, 0.5f};   // scaled about the pivot (bottom centre)
    // The pivot (960, 1040) stays put while the size halves: x = 960 - 440 = 520, y = 1040 - 150 =
    // 890. The dot inside shrinks with it, from 4 to 2.
    EXPECT_EQ(panel->Transform().WorldRect(), (Rect{520, 890, 880, 150}));
    EXPECT_EQ(dot->Transform().WorldRect().w, 2.0f);
}

TEST(SceneLifecycle, ComponentsReadyLaterStartThenAndUpdateInCreationOrder)
{
    // Each way a waiting component becomes ready: enabled, its parent shown, moved under a
    // shown parent. The older components start after the newest one and still update before it.
    Time::Reset();
    Journal j;
    Scene s;
    SceneObject* hidden = s.CreateObject("Hidden");
    hidden->SetActive(false);
    SceneObject* disabledObj = s.CreateObject("D");
    auto* disabled = disabledObj->AddComponent<Probe>("enabled");
    disabled->SetEnabled(false);
    hidden->AddChild("S")->AddComponent<Probe>("shown");
    SceneObject* moved = hidden->AddChild("M");
    moved->AddComponent<Probe>("moved");
    s.CreateObject("N")->AddComponent<Probe>("newest");
    // Two frames let "newest" start and run while the other three wait, so they really do start
    // after it.
    Frame(s);
    Frame(s);
    j.lines.clear();

    // Runs a single frame and tells whether the tag's Start fell in it. Clearing first keeps an
    // earlier Start from counting.
    auto startsNext = [&](const char* tag) {
        j.lines.clear();
        Frame(s);
        return std::find(j.lines.begin(), j.lines.end(), std::string(tag) + ".Start") != j.lines.end();
    };
    disabled->SetEnabled(true);
    EXPECT_TRUE(startsNext("enabled"));
    // A null parent makes M a root object, out from under the hidden one, while "shown" still
    // waits there.
    moved->SetParent(nullptr);
    EXPECT_TRUE(startsNext("moved"));
    hidden->SetActive(true);
    EXPECT_TRUE(startsNext("shown"));
    j.lines.clear();
    Frame(s);
    // They started in the order newest, enabled, moved, shown, yet update in the order their
    // components were added.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"enabled.Update", "shown.Update", "moved.Update", "newest.Update"}));
}

TEST(SceneLifecycle, ADestroyedComponentIsNotUpdatedAgain)
{
    Journal j;
    Scene s;
    SceneObject* o = s.CreateObject("O");
    auto* gone = o->AddComponent<Probe>("gone");
    o->AddComponent<Probe>("kept");
    Frame(s);
    gone->DestroySelf();
    Frame(s);
    // The frame above may record the end of "gone"; clearing drops that, so the next frame shows
    // just who is still updated.
    j.lines.clear();
    Frame(s);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"kept.Update"}));
}

namespace {
struct Waker : Component {
    double at = 0;
    // A fixed time on the clock. The tests run a handful of 1/60 s frames, so values from 20 to 50
    // stay ahead, and the scene's answer is the smallest one it takes into account.
    double NextWake() const override { return at; }
};
struct Spawner : Component {
    std::function<void()> once;
    void Update() override
    {
        // Empties the member before the call, so the function runs in a single Update and may
        // itself set a new one for later.
        if (once) std::exchange(once, nullptr)();
    }
};
Task WaitThen(float seconds)
{
    co_await WaitSeconds(seconds);
}
// Takes a pointer so the test can flip the flag while the task waits. The flag must stay alive for
// as long as the condition may be asked.
Task WaitFor(const bool* flag)
{
    co_await WaitUntil([flag] { return *flag; });
}
} // namespace

TEST(SceneWakes, EveryActiveComponentAnswersHoweverItBecameActive)
{
    // The loop asks between frames; a component that just became active (not started yet)
    // must be heard as one that has run for a while, and a hidden or disabled one not at all.
    Time::Reset();
    Scene s;
    auto* running = s.CreateObject("Running")->AddComponent<Waker>();
    running->at = 50;
    SceneObject* hidden = s.CreateObject("Hidden");
    hidden->SetActive(false);
    auto* shownLater = hidden->AddComponent<Waker>();
    shownLater->at = 40;
    auto* disabled = s.CreateObject("Disabled")->AddComponent<Waker>();
    disabled->at = 30;
    disabled->SetEnabled(false);
    auto* spawner = s.CreateObject("Spawner")->AddComponent<Spawner>();
    Frame(s);
    Frame(s);
    // 40 and 30 are both earlier than 50, so an answer of 50 proves that the hidden and the
    // disabled component were left out.
    EXPECT_EQ(s.NextWake(), 50) << "only the running one";

    hidden->SetActive(true);
    EXPECT_EQ(s.NextWake(), 40) << "shown, before its Start";
    Frame(s);
    EXPECT_EQ(s.NextWake(), 40) << "shown and started";
    hidden->SetActive(false);
    EXPECT_EQ(s.NextWake(), 50) << "hidden again";

    disabled->SetEnabled(true);
    EXPECT_EQ(s.NextWake(), 30) << "enabled, before its Start";
    disabled->SetEnabled(false);
    Frame(s);
    EXPECT_EQ(s.NextWake(), 50) << "disabled";

    // Runs inside the Spawner's Update, so the object is added while the scene is in the middle of
    // its frame.
    spawner->once = [&] { s.CreateObject("Made")->AddComponent<Waker>()->at = 20; };
    Frame(s);
    EXPECT_EQ(s.NextWake(), 20) << "made during a frame, before its Awake";
    Frame(s);
    EXPECT_EQ(s.NextWake(), 20) << "made, woken and started";
}

TEST(SceneWakes, TasksOfEveryOwnerCountAndOnlyWhileActive)
{
    Time::Reset();
    Scene s;
    SceneObject* a = s.CreateObject("A");
    auto* owner = a->AddComponent<Spawner>();
    auto* other = s.CreateObject("B")->AddComponent<Spawner>();
    Frame(s);
    EXPECT_EQ(s.NextWake(), Component::kNoWake);
    EXPECT_FALSE(s.Busy());

    owner->StartTask(WaitThen(2.0f));
    // The task has already run up to its wait inside StartTask, so the scene knows the due time
    // without a frame.
    const double due = s.NextWake();
    EXPECT_NEAR(due, Time::Now() + 2.0, 1e-6) << "a wait for seconds";
    bool flag = false;
    other->once = [&] { other->StartTask(WaitFor(&flag)); };   // started while the frame runs
    Frame(s);
    EXPECT_FALSE(s.Busy()) << "a condition that does not hold keeps nothing awake";
    flag = true;
    EXPECT_TRUE(s.Busy()) << "it holds: the next frame resumes it";
    flag = false;
    a->SetActive(false);
    // The other owner still waits for its flag, but a condition has no time to report, so nothing
    // is left to wake for.
    EXPECT_EQ(s.NextWake(), Component::kNoWake) << "a hidden owner's tasks ended";
}
