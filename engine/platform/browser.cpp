#include "engine/platform/browser.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/input.h"
#include "engine/platform/prefs.h"
#endif

namespace engine {

#if defined(__EMSCRIPTEN__)

namespace {

// A page runs one main loop for one game: the browser's callbacks reach it through these.
std::function<bool()> frameFunction;
bool firstFrameShown = false;
struct Pending;
std::vector<Pending*> held;   // fetches asked for before the first frame was on screen

void Frame()
{
    if (frameFunction()) return;
    Prefs::Flush();
    emscripten_cancel_main_loop();
}

// Makes the folders of `file` (the fetched file's own folder may not be in the package).
void MakeFolders(const std::string& file)
{
    for (size_t slash = file.find('/', 1); slash != std::string::npos; slash = file.find('/', slash + 1))
        ::mkdir(file.substr(0, slash).c_str(), 0755);
}

struct Pending {
    std::string url, file;
    std::function<void(bool)> done;
};

void Arrived(void* arg, void* data, int size)
{
    std::unique_ptr<Pending> p(static_cast<Pending*>(arg));
    MakeFolders(p->file);
    FILE* out = std::fopen(p->file.c_str(), "wb");
    bool ok = out && std::fwrite(data, 1, size_t(size), out) == size_t(size);
    if (out && std::fclose(out) != 0) ok = false;
    if (!ok) Log::Line(p->file + ": cannot keep the fetched " + p->url);
    p->done(ok);
}

void Failed(void* arg)
{
    std::unique_ptr<Pending> p(static_cast<Pending*>(arg));
    Log::Line(p->url + ": cannot be fetched from the site");
    p->done(false);
}

void Start(Pending* p) { emscripten_async_wget_data(p->url.c_str(), p, Arrived, Failed); }

} // namespace

bool Browser::Active() { return true; }

bool Browser::RunMainLoop(std::function<bool()> frame)
{
    frameFunction = std::move(frame);
    emscripten_set_main_loop(Frame, 0, true);
    return true;
}

void Browser::FirstFrameShown()
{
    // clang-format off
    EM_ASM({
        Module.firstFrameMs = performance.now();
        console.log("homestay: first frame at " + Math.round(Module.firstFrameMs) + " ms");
    });
    // clang-format on
    firstFrameShown = true;
    for (Pending* p : held) Start(p);
    held.clear();
}

void Browser::Fetch(const std::string& url, const std::string& file, std::function<void(bool)> done)
{
    auto* p = new Pending{url, file, std::move(done)};
    if (firstFrameShown)
        Start(p);
    else
        held.push_back(p);   // the page's own files first: nothing competes with the first frame
}

// The page calls this for the phone's back key (see web/index.html).
extern "C" EMSCRIPTEN_KEEPALIVE void homestay_back() { Input::FeedEscape(); }

#else

bool Browser::Active() { return false; }
bool Browser::RunMainLoop(std::function<bool()>) { return false; }
void Browser::FirstFrameShown() {}
void Browser::Fetch(const std::string&, const std::string&, std::function<void(bool)> done)
{
    if (done) done(false);
}

#endif

} // namespace engine
