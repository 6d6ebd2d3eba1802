// homestay: the game. With --headless --play it runs a play file and writes screenshots.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "app/game_scene.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/start_trace.h"
#include "engine/app/app.h"
#include "engine/testing/harness.h"
#include "engine/testing/play_file.h"

namespace {

#ifndef HOMESTAY_VERSION
// Used only when the build does not define the version itself.
#define HOMESTAY_VERSION "unknown"
#endif

// Shared by the error path, which prints it to stderr, and by the full help on stdout.
constexpr const char* kUsage =
    "usage: homestay [--window] [--renderer software|gl] [--data DIR] [--demo | --gallery]\n"
    "       homestay --headless --play FILE [--shots DIR] [--frames-per-second N]\n"
    "       homestay --exit-after-first-frame | --run-seconds S | --report-frames\n"
    "       homestay --help | --version\n";

void Usage() { std::fputs(kUsage, stderr); }

void Help()
{
    std::printf("Homestay %s: a story game for learning Japanese, for Korean speakers.\n\n%s\n", HOMESTAY_VERSION, kUsage);
    std::fputs(
        "  --window                  start in a window instead of full screen (F11 switches)\n"
        "  --renderer software|gl    draw with the software renderer (default) or GL\n"
        "  --data DIR                read the game's data from DIR (or set HOMESTAY_DATA)\n"
        "  --demo                    show the engine's demo screen\n"
        "  --gallery                 show every picture and both characters' clips\n"
        "  --headless                run without a display or sound\n"
        "  --play FILE               run a play file headless, or with --window in a window\n"
        "  --shots DIR               where a play file's screenshots go (default: shots)\n"
        "  --frames-per-second N     simulated frame rate of a play file (default: 60)\n"
        "  --exit-after-first-frame  exit once the first frame is shown\n"
        "  --run-seconds S           run for S seconds, then exit (after a play file: S more seconds)\n"
        "  --report-frames           print the time and CPU of every frame (for benchmarks)\n"
        "  --help                    show this help and exit\n"
        "  --version                 show the version and exit\n"
        "\n"
        "Progress and settings are kept in the user's data folder ($XDG_DATA_HOME/Homestay/homestay,\n"
        "by default ~/.local/share/Homestay/homestay).\n",
        stdout);
}

// An installed game (executable in <prefix>/games) reads its data from
// <prefix>/share/games/homestay (what the build rendered in its generated/); empty when there is
// no such folder.
std::string InstalledDataDir()
{
    // SDL allocates this string, so it has to be released with SDL_free; the path below takes its
    // own copy first. Null means SDL could not tell the folder, and the caller gets an empty
    // string.
    char* base = SDL_GetBasePath();
    if (!base) return {};
    // With the executable in /usr/games/ this becomes /usr/games/../share/games/homestay, which
    // normalises to /usr/share/games/homestay.
    std::filesystem::path dir = (std::filesystem::path(base) / "../share/games/homestay").lexically_normal();
    SDL_free(base);
    std::error_code error;
    // The error_code overload does not throw, so a folder that cannot be examined counts as
    // absent.
    return std::filesystem::is_directory(dir, error) ? dir.string() : std::string();
}

// The defaults double as "not given": an empty play or data, and runSeconds at 0, which Parse
// refuses as an explicit value.
struct Args {
    bool headless = false, window = false, gl = false, exitAfterFirstFrame = false, demo = false, gallery = false;
    bool help = false, version = false, reportFrames = false;
    std::string play, shots = "shots", data;
    int fps = 60;
    double runSeconds = 0;
};

// Fills `a` from left to right, so a repeated option keeps its last value. Returns false on an
// unknown option, a missing value or one out of range, and main then prints the usage and exits
// with 2, even if --help came earlier on the line.
bool Parse(int argc, char** argv, Args& a)
{
    for (int i = 1; i < argc; ++i) {
        std::string k = argv[i];
        // Takes the next argument as the option's value and moves i past it, so the loop does not
        // read it as an option. False when the option is the last argument.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (k == "--help" || k == "-h") {
            a.help = true;
        } else if (k == "--version") {
            a.version = true;
        } else if (k == "--headless") {
            a.headless = true;
        } else if (k == "--demo") {
            a.demo = true;
        } else if (k == "--gallery") {
            a.gallery = true;
        } else if (k == "--window") {
            a.window = true;
        } else if (k == "--exit-after-first-frame") {
            a.exitAfterFirstFrame = true;
        } else if (k == "--report-frames") {
            a.reportFrames = true;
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
            // atoi gives 0 for text that does not start with a number, so the range check below
            // also refuses "abc".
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
    // Decided after the loop, so --window counts whether it stands before or after --play.
    if (!a.play.empty() && !a.window) a.headless = true;   // a play file runs headless unless asked for a window
    return true;
}

// Returns the builder function itself, for the caller to run inside a build scope. The gallery
// wins when both --gallery and --demo are given.
void (*SceneFor(const Args& a))(engine::Scene&)
{
    if (a.gallery) return BuildGalleryScene;
    if (a.demo) return BuildDemoScene;
    return BuildGameScene;
}

// Plays the file on the test harness, then goes on in the real loop if --run-seconds was given.
// Returns 1 when the harness cannot start or the play file fails, otherwise 0 or the result of the
// real loop.
int RunPlay(const Args& a)
{
    engine::testing::HarnessOptions o;
    o.framesPerSecond = a.fps;
    o.echoLog = true;
    o.dataDir = a.data;
    // An explicit --headless wins over --window here, and drawing every frame follows the same
    // decision.
    o.window = a.window && !a.headless;
    o.drawEveryFrame = o.window;
    o.reportFrames = a.reportFrames;
    engine::testing::Harness game(o);
    if (!game.Ok()) return 1;
    game.Boot(SceneFor(a));
    engine::testing::PlayResult r = engine::testing::RunPlayFile(game, a.play, a.shots);
    if (!r.ok) {
        std::fprintf(stderr, "%s\n", r.message.c_str());
        return 1;
    }
    std::fprintf(stderr, "homestay: %s: done, %d screenshot(s) in %s\n", a.play.c_str(), r.shots, a.shots.c_str());
    if (a.runSeconds <= 0) return 0;
    // Then the real loop, where the play file left the game (a bench measures it from outside).
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // A timestamp in monotonic seconds, so another process can line its own measurements up with
    // this moment. The flush matters because piped output is buffered and would otherwise reach
    // the reader late.
    std::printf("play-done %.6f\n", double(now.tv_sec) + double(now.tv_nsec) * 1e-9);
    std::fflush(stdout);
    engine::App& app = game.GetApp();
    // The second argument is an end time, not a length: if ContinueInRealTime returns 12 and S is
    // 5, Run gets 17. That way the time the play file used does not shorten the S seconds.
    return app.Run(false, app.ContinueInRealTime() + a.runSeconds);
}

} // namespace

int main(int argc, char** argv)
{
    engine::StartTrace::Mark("main");
    Args a;
    if (!Parse(argc, argv, a)) {
        Usage();
        return 2;
    }
    // Help and version are answered before any data folder is looked up or an App is created, so
    // they work without the game's data or a display.
    if (a.help) {
        Help();
        return 0;
    }
    if (a.version) {
        std::printf("homestay %s\n", HOMESTAY_VERSION);
        return 0;
    }
    // --data comes first, then HOMESTAY_DATA, then the installed folder. When the variable is set,
    // a.data stays empty here.
    if (a.data.empty() && !std::getenv("HOMESTAY_DATA")) a.data = InstalledDataDir();
    if (!a.play.empty()) return RunPlay(a);

    engine::AppOptions o;
    o.headless = a.headless;
    o.startWindowed = a.window;
    o.preferGL = a.gl;
    o.dataDir = a.data;
    o.reportFrames = a.reportFrames;
    engine::App app(o);
    if (!app.Init()) return 1;
    {
        // The braces end the build scope before Run starts, so the components wake with the whole
        // scene built and ahead of the main loop.
        engine::Scene::BuildScope scope(app.GetScene());
        SceneFor(a)(app.GetScene());
    }
    engine::StartTrace::Mark("scene built");
    app.EndProcess(app.Run(a.exitAfterFirstFrame, a.runSeconds));
}
