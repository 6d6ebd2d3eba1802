#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/time.h"

using namespace engine;

namespace {

std::vector<std::string>* journal = nullptr;

struct Probe : Component {
    std::string tag;
    explicit Probe(std::string t) : tag(std::move(t)) {}
    void Note(const char* what) { if (journal) journal->push_back(tag + "." + what); }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

struct Journal {
    std::vector<std::string> lines;
    Journal() { journal = &lines; }
    ~Journal() { journal = nullptr; }
};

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
    EXPECT_TRUE(j.lines.empty()) << "Awake waits until the builder is done";
    Frame(s);
    Frame(s);
    s.Destroy(o);
    // Marked objects are gone for the game at once; the memory goes at the end of the frame.
    EXPECT_EQ(s.FindPath("A"), nullptr);
    EXPECT_EQ(o->GetComponent<Probe>()->tag, "a");
    Frame(s);
    std::vector<std::string> want = {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.Update",
                                     "a.OnDisable", "a.OnDestroy"};
    EXPECT_EQ(j.lines, want);
}
