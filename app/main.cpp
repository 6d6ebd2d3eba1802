// homestay: the game. With --headless --play it runs a play file and writes screenshots.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/game_scene.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/app.h"
#include "engine/testing/harness.h"
#include "engine/testing/play_file.h"

namespace {

void Usage()
{
    std::fputs(
        "usage: homestay [--window] [--renderer software|gl] [--data DIR] [--demo | --gallery]\n"
        "       homestay --headless --play FILE [--shots DIR] [--frames-per-second N]\n"
        "       homestay --exit-after-first-frame | --run-seconds S\n",
        stderr);
}

struct Args {
    bool headless = false, window = false, gl = false, exitAfterFirstFrame = false, demo = false, gallery = false;
    std::string play, shots = "shots", data;
    int fps = 60;
    double runSeconds = 0;
};

bool Parse(int argc, char** argv, Args& a)
{
    for (int i = 1; i < argc; ++i) {
        std::string k = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (k == "--headless") {
            a.headless = true;
        } else if (k == "--demo") {
            a.demo = true;
        } else if (k == "--gallery") {
            a.gallery = true;
        } else if (k == "--window") {
            a.window = true;
        } else if (k == "--exit-after-first-frame") {
            a.exitAfterFirstFrame = true;
        } else if (k == "--play") {
            if (!value(a.play)) return false;
        } else if (k == "--shots") {
            if (!value(a.shots)) return false;
        } else if (k == "--data") {
            if (!value(a.data)) return false;
        } else if (k == "--renderer") {
            if (!value(v) || (v != "gl" && v != "software")) return false;
            a.gl = v == "gl";
        } else if (k == "--frames-per-second") {
            if (!value(v)) return false;
            a.fps = std::atoi(v.c_str());
            if (a.fps < 1 || a.fps > 1000) return false;
        } else if (k == "--run-seconds") {
            if (!value(v)) return false;
            a.runSeconds = std::atof(v.c_str());
            if (a.runSeconds <= 0) return false;
        } else {
            std::fprintf(stderr, "homestay: unknown argument \"%s\"\n", k.c_str());
            return false;
        }
    }
    if (!a.play.empty() && !a.headless) a.headless = true;   // a play file always runs headless
    return true;
}

void (*SceneFor(const Args& a))(engine::Scene&)
{
    if (a.gallery) return BuildGalleryScene;
    if (a.demo) return BuildDemoScene;
    return BuildGameScene;
}

int RunPlay(const Args& a)
{
    engine::testing::HarnessOptions o;
    o.framesPerSecond = a.fps;
    o.echoLog = true;
    o.dataDir = a.data;
    engine::testing::Harness game(o);
    if (!game.Ok()) return 1;
    game.Boot(SceneFor(a));
    engine::testing::PlayResult r = engine::testing::RunPlayFile(game, a.play, a.shots);
    if (!r.ok) {
        std::fprintf(stderr, "%s\n", r.message.c_str());
        return 1;
    }
    std::fprintf(stderr, "homestay: %s: done, %d screenshot(s) in %s\n", a.play.c_str(), r.shots, a.shots.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Args a;
    if (!Parse(argc, argv, a)) {
        Usage();
        return 2;
    }
    if (!a.play.empty()) return RunPlay(a);

    engine::AppOptions o;
    o.headless = a.headless;
    o.startWindowed = a.window;
    o.preferGL = a.gl;
    o.dataDir = a.data;
    engine::App app(o);
    if (!app.Init()) return 1;
    {
        engine::Scene::BuildScope scope(app.GetScene());
        SceneFor(a)(app.GetScene());
    }
    return app.Run(a.exitAfterFirstFrame, a.runSeconds);
}
