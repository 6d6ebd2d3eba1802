// The monkey: seeded random taps on any shown button, random touches, Escape, the reading and
// answer keys (Enter, Space, Page Up/Down, arrows, 1-4, Ctrl held), the wheel, typing and waits
// on the real game scene, from the title and from the start of each chapter. A watchdog fails
// the run when, for 60 s of game time, nothing on screen changed and then no input at all (every
// shown button, a touch, Escape) changes anything; the play path that got there is printed as a
// play file. After each run the game goes back to the title, which must look as a fresh one:
// the same windows shown, no clones left, the title's music, no more frame tasks running than
// at a title reached the same way before the run.
//
// CI runs a short seed set; `make monkey` sets HOMESTAY_MONKEY_FRAMES and HOMESTAY_MONKEY_SEEDS.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/game_scene.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/platform/input.h"
#include "engine/testing/harness.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "sound/option_manager.h"
#include "story/game_manager.h"

using engine::testing::Harness;

namespace {

const char* const kStart = "MainTitleManager/MainTitlePanel/StartBtn";
const char* const kSelect = "MainTitleManager/ChapterSelect";
const char* const kCurtainMessage = "FadeOutFullScreen/Message";
const char* const kAchievements = "AchievementsScreen";

int EnvInt(const char* name, int fallback)
{
    const char* v = std::getenv(name);
    int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : fallback;
}

// What the player can see, as far as input can change it: which objects are shown and what
// their labels say (idle animations move things without changing this).
size_t Signature(engine::Scene& scene)
{
    size_t h = 1469598103934665603ull;
    auto mix = [&h](const std::string& s) {
        for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
        h = (h ^ 0xFF) * 1099511628211ull;
    };
    scene.ForEach([&](engine::SceneObject& o) {
        if (!o.ActiveInHierarchy()) return;
        mix(o.Name());
        if (engine::Label* l = o.GetComponent<engine::Label>(); l && l->Enabled()) mix(l->DisplayedText());
    });
    return h;
}

// Reading labels are made for whatever text a label shows (the title's speech bubble changes its
// line by itself) and the sound sources' switches follow the mute buttons: neither is a window.
bool Incidental(const engine::SceneObject& o)
{
    // The title's speech bubble shows one language or the other, as the player toggled it.
    const std::string path = o.Path();
    return o.Name() == "pf_ruby" || path.rfind("SoundManager/", 0) == 0 ||
           path.rfind("MainTitleManager/MainTitlePanel/SpeechBubble/", 0) == 0;
}

std::set<std::string> ShownPaths(engine::Scene& scene)
{
    std::set<std::string> paths;
    scene.ForEach([&](engine::SceneObject& o) {
        if (o.ActiveInHierarchy() && !Incidental(o)) paths.insert(o.Path());
    });
    return paths;
}

std::multiset<std::string> AllObjects(engine::Scene& scene)
{
    std::multiset<std::string> all;
    scene.ForEach([&](engine::SceneObject& o) {
        if (o.Name() != "pf_ruby") all.insert(o.Path());
    });
    return all;
}

// What `now` holds more of than `then`: objects made and never taken away.
std::string Extra(const std::multiset<std::string>& now, const std::multiset<std::string>& then)
{
    std::string out;
    for (auto it = now.begin(); it != now.end(); it = now.upper_bound(*it)) {
        // Parts built on first use and then kept (the achievements list, the crossword's grid,
        // an input field's caret) may be there once; a second copy of a path is a clone.
        size_t allowed = std::max<size_t>(then.count(*it), 1);
        if (now.count(*it) > allowed)
            out += *it + " x" + std::to_string(now.count(*it) - allowed) + "; ";
    }
    return out;
}

std::set<const void*> MusicPlaying(engine::Scene& scene)
{
    std::set<const void*> clips;
    scene.ForEach([&](engine::SceneObject& o) {
        if (auto* s = o.GetComponent<engine::AudioSource>(); s && s->IsPlaying() && s->kind == engine::AudioSource::Kind::Music)
            clips.insert(s->PlayingClip());
    });
    return clips;
}

// Frame tasks running, by the object whose components run them.
std::map<std::string, size_t> RunningTasks(engine::Scene& scene)
{
    std::map<std::string, size_t> tasks;
    scene.ForEach([&](engine::SceneObject& o) {
        size_t n = 0;
        for (const auto& c : o.Components()) n += c->Tasks().Count();
        if (n > 0) tasks[o.Path()] += n;
    });
    return tasks;
}

// Tasks `now` runs beyond those of a clean title reached the same way (`then`): an object built
// on first use (not there then) may run one.
std::string StrayTasks(const std::map<std::string, size_t>& now, const std::map<std::string, size_t>& then,
                       const std::multiset<std::string>& objectsThen)
{
    std::string out;
    for (const auto& [path, n] : now) {
        auto was = then.find(path);
        size_t allowed = was != then.end() ? was->second : objectsThen.count(path) ? 0 : 1;
        if (n > allowed) out += path + " x" + std::to_string(n - allowed) + "; ";
    }
    return out;
}

std::vector<std::string> ShownButtons(engine::Scene& scene)
{
    std::vector<std::string> paths;
    scene.ForEach([&](engine::SceneObject& o) {
        if (o.ActiveInHierarchy() && o.GetComponent<engine::Button>()) paths.push_back(o.Path());
    });
    return paths;
}

const char* const kTyping[] = {"a", "こんにちは", "안녕하세요", "\n", " ", "<color=red>x", "[本:ほん]", "1234567890"};

// The keys a player presses, by their play-file names (Ctrl is held, not pressed).
const std::pair<const char*, engine::Key> kKeys[] = {
    {"enter", engine::Key::Enter}, {"space", engine::Key::Space}, {"pageup", engine::Key::PageUp},
    {"pagedown", engine::Key::PageDown}, {"up", engine::Key::Up}, {"down", engine::Key::Down},
    {"left", engine::Key::Left}, {"right", engine::Key::Right}, {"home", engine::Key::Home},
    {"end", engine::Key::End}, {"tab", engine::Key::Tab}, {"1", engine::Key::Digit1},
    {"2", engine::Key::Digit2}, {"3", engine::Key::Digit3}, {"4", engine::Key::Digit4}};

class Monkey {
public:
    Monkey(Harness& h, uint64_t seed) : game(h), rng(uint32_t(seed)) {}

    // Runs about `frames` frames of random input; false (with the play path) when stuck.
    bool Run(int frames)
    {
        engine::Scene& scene = game.GetScene();
        size_t last = Signature(scene);
        double still = 0;
        int ran = 0;
        while (ran < frames) {
            int before = framesRun;
            Act();
            int used = framesRun - before;
            ran += used;
            size_t now = Signature(scene);
            if (now != last) {
                last = now;
                still = 0;
            } else if ((still += used * game.FrameSeconds()) >= 60) {
                if (!AnyInputChangesTheScreen()) return false;
                last = Signature(scene);
                still = 0;
            }
        }
        return true;
    }

    std::string PlayPath() const { return play.str(); }
    int Frames() const { return framesRun; }

    void Frames(int n)
    {
        game.RunFrames(n);
        framesRun += n;
    }

private:
    void Act()
    {
        int pick = std::uniform_int_distribution<int>(0, 99)(rng);
        if (pick < 40) {
            std::vector<std::string> buttons = ShownButtons(game.GetScene());
            if (!buttons.empty()) {
                std::string path = buttons[std::uniform_int_distribution<size_t>(0, buttons.size() - 1)(rng)];
                play << "tap " << path << "\n";
                if (!game.Tap(path)) play << "# " << game.LastError() << "\n";
                framesRun += 2;
            }
        } else if (pick < 60) {
            int x = std::uniform_int_distribution<int>(0, 1919)(rng), y = std::uniform_int_distribution<int>(0, 1079)(rng);
            play << "touch " << x << " " << y << "\n";
            game.Touch({float(x), float(y)});
            framesRun += 2;
        } else if (pick < 65) {
            play << "key escape\n";
            game.PressEscape();
            framesRun += 1;
        } else if (pick < 70) {
            const char* text = kTyping[std::uniform_int_distribution<size_t>(0, std::size(kTyping) - 1)(rng)];
            if (std::string(text) != "\n") play << "type " << text << "\n";
            game.Type(text);
            framesRun += 1;
        } else if (pick < 82) {
            const auto& [name, key] = kKeys[std::uniform_int_distribution<size_t>(0, std::size(kKeys) - 1)(rng)];
            play << "key " << name << "\n";
            game.PressKey(key);
            framesRun += 1;
        } else if (pick < 85) {
            // Ctrl held a while (skipping read lines), then let go.
            int held = std::uniform_int_distribution<int>(1, 120)(rng);
            play << "hold ctrl\nwait " << held / 60.0 << "\nrelease ctrl\n";
            game.HoldKey(engine::Key::Ctrl);
            Frames(held);
            game.ReleaseKey(engine::Key::Ctrl);
            framesRun += 2;
        } else if (pick < 90) {
            int steps = std::uniform_int_distribution<int>(-3, 3)(rng);
            play << "wheel " << steps << "\n";
            game.Wheel(float(steps));
            framesRun += 1;
        }
        int wait = std::uniform_int_distribution<int>(1, pick >= 95 ? 180 : 20)(rng);
        play << "wait " << wait / 60.0 << "\n";
        Frames(wait);
    }

    // The watchdog's question: can anything the player does still change the screen?
    bool AnyInputChangesTheScreen()
    {
        engine::Scene& scene = game.GetScene();
        size_t before = Signature(scene);
        auto changed = [&] {
            Frames(30);
            return Signature(scene) != before;
        };
        for (const std::string& path : ShownButtons(scene)) {
            play << "tap " << path << "\n";
            if (game.Tap(path) && changed()) return true;
        }
        play << "touch\n";
        game.Touch();
        if (changed()) return true;
        play << "key escape\n";
        game.PressEscape();
        return changed();
    }

    Harness& game;
    std::mt19937 rng;
    std::ostringstream play;
    int framesRun = 0;
};

struct Start {
    const char* name;
    int chapter;   // 0: the title; 1..4: that chapter's first line
};

class MonkeyRun : public ::testing::TestWithParam<Start> {
protected:
    // As a player would: Escape, and "back to the title" in the dialogs it opens; at the title
    // Escape closes the chapter select or a dialog, and a picked chapter is begun to leave it.
    void BackToTitle(Harness& game)
    {
        GameManager* gm = GameManager::ins;
        OptionManager* om = OptionManager::ins;
        auto shown = [&](const char* path) { return game.Find(path)->ActiveInHierarchy(); };
        auto tapIfShown = [&](engine::Button* b) {
            return b && b->Object().ActiveInHierarchy() && game.Tap(b->Object().Path());
        };
        for (int attempt = 0; attempt < 8; ++attempt) {
            game.RunSeconds(1.5);
            bool atTitle = gm->progress == GameManager::Progress::title && gm->chapter == GameManager::Chapter::zero;
            bool dialog = om->option.mainObj->ActiveInHierarchy() || om->exit.mainObj->ActiveInHierarchy();
            if (atTitle && shown(kStart) && !shown(kSelect) && !dialog && !shown(kCurtainMessage) && !shown(kAchievements))
                return;
            if (shown(kAchievements)) {
                if (!game.Tap(std::string(kAchievements) + "/Panel/Close")) game.PressEscape();
            } else if (om->exit.mainObj->ActiveInHierarchy()) {
                if (!tapIfShown(om->exit.btn_backTitle)) game.PressEscape();
            } else if (om->option.mainObj->ActiveInHierarchy()) {
                if (!tapIfShown(om->option.btn_backTitle)) game.PressEscape();
            } else if (shown(kCurtainMessage)) {
                game.Touch();   // a chapter was picked and waits for a touch to begin
            } else {
                game.PressEscape();
            }
        }
    }

    // From the title through the chapter select and the start overlay to the chapter's first line.
    void EnterChapter(Harness& game, int chapter)
    {
        ASSERT_TRUE(game.Tap(kStart)) << game.LastError();
        game.RunSeconds(1.2);
        ASSERT_TRUE(game.Tap(ChapterEntry(chapter))) << game.LastError();
        game.RunSeconds(0.5);
        game.Touch();
        game.RunSeconds(1.5);
        ASSERT_EQ(int(GameManager::ins->chapter), chapter);
    }
    static std::string ChapterEntry(int chapter)
    {
        return "MainTitleManager/ChapterSelect/Viewport/List/Chapter" + std::to_string(chapter);
    }
};

TEST_P(MonkeyRun, NeverStuckAndBackToACleanTitle)
{
    const Start start = GetParam();
    const int frames = EnvInt("HOMESTAY_MONKEY_FRAMES", 3600);
    const int seeds = EnvInt("HOMESTAY_MONKEY_SEEDS", 2);
    for (int seed = 1; seed <= seeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const engine::testing::HarnessOptions options{.framesPerSecond = 60, .seed = uint64_t(seed)};
        // The tasks of a clean title reached as the run's will be, in a game of its own (so the
        // run's play path replays from a fresh start): into the chapter and back.
        std::multiset<std::string> referenceObjects;
        std::map<std::string, size_t> referenceTasks;
        {
            Harness reference{options};
            reference.Boot(BuildGameScene);
            ASSERT_TRUE(reference.RunUntil([&] { return reference.Find(kStart)->ActiveInHierarchy(); }, 10));
            reference.RunSeconds(2);
            if (start.chapter > 0) EnterChapter(reference, start.chapter);
            if (HasFatalFailure()) return;
            BackToTitle(reference);
            reference.RunSeconds(3);
            referenceObjects = AllObjects(reference.GetScene());
            referenceTasks = RunningTasks(reference.GetScene());
        }

        Harness game{options};
        game.Boot(BuildGameScene);
        ASSERT_TRUE(game.RunUntil([&] { return game.Find(kStart)->ActiveInHierarchy(); }, 10));
        game.RunSeconds(2);
        engine::Scene& scene = game.GetScene();
        const std::set<std::string> titleShown = ShownPaths(scene);
        const std::multiset<std::string> titleObjects = AllObjects(scene);
        const std::set<const void*> titleMusic = MusicPlaying(scene);

        Monkey monkey(game, uint64_t(seed) * 7919 + uint64_t(start.chapter));
        if (start.chapter > 0) EnterChapter(game, start.chapter);
        if (HasFatalFailure()) return;
        const bool alive = monkey.Run(frames);
        EXPECT_TRUE(alive) << "stuck: for 60 s of game time no input changed the screen; play path:\n"
                           << (start.chapter > 0 ? "tap " + std::string(kStart) + "\nwait 1.2\ntap " + ChapterEntry(start.chapter) +
                                                       "\nwait 0.5\ntouch\nwait 1.5\n"
                                                 : std::string())
                           << monkey.PlayPath();
        if (!alive) return;

        BackToTitle(game);
        game.RunSeconds(3);
        ASSERT_EQ(GameManager::ins->progress, GameManager::Progress::title) << monkey.PlayPath();
        std::set<std::string> shown = ShownPaths(scene);
        std::vector<std::string> stray, missing;
        for (const std::string& p : shown)
            if (!titleShown.count(p)) stray.push_back(p);
        for (const std::string& p : titleShown)
            if (!shown.count(p)) missing.push_back(p);
        EXPECT_TRUE(stray.empty()) << "shown over the title: " << stray.front() << " (" << stray.size() << ") "
                                   << game.AnyLabelContains("") << " " << [&] {
                                          std::string texts;
                                          for (const std::string& p : stray)
                                              if (auto* l = game.Find(p)->GetComponent<engine::Label>()) texts += "\"" + l->DisplayedText() + "\" ";
                                          return texts;
                                      }();
        EXPECT_TRUE(missing.empty()) << "missing from the title: " << missing.front() << " (" << missing.size() << ")";
        const std::string extra = Extra(AllObjects(scene), titleObjects);
        EXPECT_TRUE(extra.empty()) << "clones left behind: " << extra;
        const std::string tasks = StrayTasks(RunningTasks(scene), referenceTasks, referenceObjects);
        EXPECT_TRUE(tasks.empty()) << "tasks still running over the title: " << tasks;
        for (const void* clip : MusicPlaying(scene))
            EXPECT_TRUE(titleMusic.count(clip)) << "music other than the title's plays";   // muted: none
        std::printf("monkey %s seed %d: %d frames\n", start.name, seed, monkey.Frames());
        if (HasFailure()) {
            std::printf("play path:\n%s\n", monkey.PlayPath().c_str());
            return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(From, MonkeyRun,
                         ::testing::Values(Start{"Title", 0}, Start{"ChapterOne", 1}, Start{"ChapterTwo", 2},
                                           Start{"ChapterThree", 3}, Start{"ChapterFour", 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// The watchdog itself: on a scene where nothing a player does changes the screen, the run fails
// after 60 s of game time and hands back the path that got there as play-file lines.
TEST(MonkeyWatchdog, AScreenNoInputChangesFailsTheRunWithItsPlayPath)
{
    Harness game;
    game.Boot([](engine::Scene& scene) { scene.Root().AddChild("Still"); });
    Monkey monkey(game, 3);
    EXPECT_FALSE(monkey.Run(60 * 600));
    EXPECT_GE(monkey.Frames(), 60 * 60);
    EXPECT_LT(monkey.Frames(), 60 * 75) << "fails soon after the 60 s";
    const std::string path = monkey.PlayPath();
    EXPECT_NE(path.find("touch "), std::string::npos) << path;
    EXPECT_NE(path.find("wait "), std::string::npos) << path;
    EXPECT_NE(path.find("key escape"), std::string::npos) << path;
}

} // namespace
