// The desktop loop sleeps while nothing is due, for up to 5 s at a time. What other threads and
// the system do must wake it at once: a result posted from a worker, a sound ending, a screen
// change asked for in a frame that drew nothing, a device appearing. Each test quits from what
// it waits for and checks the loop got there long before a sleep would have run out (the first
// look after the first frame, to let go of unused pictures, comes 2 s in).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/app/app.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/task.h"
#include "engine/platform/application.h"
#include "engine/platform/device_watch.h"
#include "engine/platform/worker.h"
#include "engine/render/texture_cache.h"
#include "engine/ui/image.h"
#include "render_helpers.h"
#include "tests/engine/temp_dir.h"
#include "tests/support/wav_file.h"

using namespace engine;

namespace {

// Far below the 2 s of the first timed look, far above a loaded machine's few frames.
constexpr double kTakenWithin = 1.5;

class WakeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        AppOptions o;
        o.startWindowed = true;
        o.prefsPath = dir.File("prefs.txt");
        app = std::make_unique<App>(o);
        ASSERT_TRUE(app->Init());
    }
    void TearDown() override
    {
        app.reset();
        Application::Reset();
    }

    // Seconds until the game quits by itself.
    double RunToQuit()
    {
        auto start = std::chrono::steady_clock::now();
        app->Run();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    testutil::TempDir dir;
    std::unique_ptr<App> app;
};

// Quits in its Update once `seen` is set: a posted call runs after the frame's Updates, so
// only a frame after the post's can see it.
class QuitsWhenSeen : public Component {
public:
    bool seen = false;
    void Update() override
    {
        if (seen) Application::Quit();
    }
};

// With threads the job runs on a worker and its post wakes the loop; without (the browser's
// way), queuing the job wakes the loop to run it between frames.
class WorkerResult : public WakeTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        Worker::UseThreads(GetParam());
        WakeTest::SetUp();
    }
    void TearDown() override
    {
        WakeTest::TearDown();
        Worker::UseThreads(true);
    }
};

TEST_P(WorkerResult, AJobsPostedResultIsSeenByTheNextFrameAtOnce)
{
    ASSERT_EQ(Worker::HasThreads(), GetParam());
    auto* watcher = app->GetScene().CreateObject("Watcher")->AddComponent<QuitsWhenSeen>();
    std::thread queuer([watcher] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Worker::RunInBackground([watcher] { Worker::PostToMainThread([watcher] { watcher->seen = true; }); });
    });
    const double took = RunToQuit();
    queuer.join();
    EXPECT_GE(took, 0.3);
    EXPECT_LT(took, kTakenWithin);
    // Asleep while it waited, not running frames: 300 ms at 60 Hz would be 18.
    EXPECT_LE(app->FramesRun(), 8u);
}

INSTANTIATE_TEST_SUITE_P(Pools, WorkerResult, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Threads" : "NoThreads"); });

TEST_F(WakeTest, AScreenChangeAskedForInAFrameThatDrewNothingIsMadeAtOnce)
{
    class AsksForASize : public Component {
    public:
        void Start() override { StartTask(Ask()); }
        Task Ask()
        {
            co_await WaitSeconds(0.2f);
            Application::SetResolution(800, 450, false);
            co_await WaitUntil([] { return Application::ScreenWidth() == 800; });
            Application::Quit();
        }
    };
    app->GetScene().CreateObject("Asker")->AddComponent<AsksForASize>();
    const double took = RunToQuit();
    EXPECT_GE(took, 0.2);
    EXPECT_LT(took, kTakenWithin);
}

TEST_F(WakeTest, APictureLeftBehindIsLetGoOfWithoutInput)
{
    class HidesIt : public Component {
    public:
        SceneObject* picture = nullptr;
        void Start() override { StartTask(Hide()); }
        Task Hide()
        {
            co_await WaitSeconds(0.1f);
            picture->SetActive(false);
        }
    };
    TextureCache::Instance().SetRoots({{HOMESTAY_TEST_DIR "/engine/fixtures", "fixtures"}});
    Image* image = render_test::AddImage(app->GetScene(), "Picture", {0, 0, 600, 300}, Color::White());
    image->picture = "sky.png";
    app->GetScene().CreateObject("Hider")->AddComponent<HidesIt>()->picture = &image->Object();
    // Read before the frame that runs the call draws: only an earlier frame can have let it go.
    size_t held = 99;
    Worker::RunInBackground([&held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(3000));
        Worker::PostToMainThread([&held] {
            held = TextureCache::Instance().Stats().textures;
            Application::Quit();
        });
    });
    RunToQuit();
    EXPECT_EQ(held, 0u) << "undrawn for 2 s since it was hidden at 0.1 s";
}

// A 16-bit stereo 44.1 kHz silence of the given length.
std::string MakeWav(const std::string& path, double seconds)
{
    test_support::WriteWav(path, uint32_t(seconds * 44100), [](uint32_t) { return int16_t(0); });
    return path;
}

class SoundEnd : public WakeTest, public ::testing::WithParamInterface<AudioSource::Kind> {};

TEST_P(SoundEnd, ASoundEndingWakesTheTaskWaitingForIt)
{
    ASSERT_TRUE(AudioMixer::Available()) << "SDL's dummy sound driver did not open";
    class WaitsForTheEnd : public Component {
    public:
        AudioSource* source = nullptr;
        void Start() override { StartTask(Wait()); }
        Task Wait()
        {
            co_await WaitUntil([this] { return !source->IsPlaying(); });
            Application::Quit();
        }
    };
    SceneObject* object = app->GetScene().CreateObject("Sound");
    auto* source = object->AddComponent<AudioSource>();
    source->kind = GetParam();
    source->clip = AudioClip::Load(MakeWav(dir.File("short.wav"), 0.25));
    object->AddComponent<WaitsForTheEnd>()->source = source;
    const double took = RunToQuit();
    EXPECT_GE(took, 0.2);
    EXPECT_LT(took, kTakenWithin);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SoundEnd, ::testing::Values(AudioSource::Kind::Effect, AudioSource::Kind::Music),
                         [](const auto& info) {
                             return std::string(info.param == AudioSource::Kind::Music ? "Music" : "Effect");
                         });

#if defined(__linux__)
TEST(DeviceWatch, ADeviceAppearingOrGoingIsHeardAtOnce)
{
    testutil::TempDir dir;
    std::atomic<int> heard{0};
    // The second folder is made later, with a first device in it.
    DeviceWatch watch({dir.Str(), dir.File("input")}, [&] { ++heard; });
    ASSERT_TRUE(watch.Watching());
    auto waitFor = [&](int n) {
        for (int i = 0; i < 200 && heard.load() < n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return heard.load() >= n;
    };
    testutil::WriteFile(dir.File("event7"), "");
    EXPECT_TRUE(waitFor(1)) << "a device made";
    const int afterMade = heard.load();
    std::filesystem::remove(dir.File("event7"));
    EXPECT_TRUE(waitFor(afterMade + 1)) << "a device gone";
    const int beforeFolder = heard.load();
    std::filesystem::create_directory(dir.File("input"));
    // Heard only once the new folder is watched too.
    EXPECT_TRUE(waitFor(beforeFolder + 1)) << "the folder made";
    const int beforePad = heard.load();
    testutil::WriteFile(dir.File("input/event3"), "");
    EXPECT_TRUE(waitFor(beforePad + 1)) << "a device made in the folder made later";
    EXPECT_EQ(watch.Changes(), unsigned(heard.load()));
}
#endif

TEST(DeviceWatch, AFolderThatCannotBeWatchedSaysSo)
{
    testutil::TempDir dir;
    DeviceWatch watch({dir.File("no-such-folder")}, [] {});
    EXPECT_FALSE(watch.Watching());
    EXPECT_EQ(watch.Changes(), 0u);
}

} // namespace
