#pragma once
// Pictures by name, loaded once and shared: `name` is relative to the art folder ("bg/02.svg",
// "ui/panel.svg"), looked up in data/art/ and then in the generated art folder of the build
// tree. An SVG is rasterised at the size it is drawn (one texture per name and size, so a
// picture drawn at the same size every frame is rasterised once); a PNG is decoded once at
// its own size. A file that is missing or does not parse gives one log line naming it and is
// remembered as failed: Get returns null and never tries again.
//
// A sliced (nine-part) panel is composed once per drawn size, borders and tint into one
// texture of that size, so each frame draws it with one untinted 1:1 copy instead of nine
// scaled, tinted ones: SDL's software renderer stretches a blended copy through temporary
// surfaces, and a tinted blend goes through its generic blitter, each several times the cost
// of a plain blended copy.
//
// Memory: a texture lets go of its CPU pixels once the renderer has its copy, so each picture
// is held once (Bytes counts what is really held). Textures not drawn for `idleSeconds` of game
// time (2 s: the pictures of a screen left behind) are released by Trim (the
// renderer calls it every frame after building its draw list), and the total is kept under
// `budgetBytes` by releasing the least recently drawn first — never one drawn this frame.
//
// Threads: Preload may be called from any thread; it rasterises on one worker thread so the
// first frame does not wait for a big background. Everything else is for the main thread.
// While a picture is still being made Get returns null (the image draws nothing); when it
// arrives the cache wakes the main loop (Worker::WakeMainThread), so a sleeping loop wakes and
// the next frame draws it.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/raster_cache.h"
#include "engine/render/texture.h"

namespace engine {

struct TextureCacheStats {
    size_t textures = 0;      // ready textures held
    size_t pending = 0;       // queued or being made on the worker
    size_t failed = 0;        // names remembered as unloadable
    size_t bytes = 0;         // memory of the ready textures (pixels and renderer copies)
    uint64_t rasterised = 0;  // SVG rasterisations
    uint64_t decoded = 0;     // other pictures decoded (PNG)
    uint64_t released = 0;    // textures dropped by Trim
};

// One place pictures are looked for: a folder and the name it has in log lines.
struct PictureRoot {
    std::string dir;       // "…/data/art"
    std::string display;   // "data/art"
};

// What a drawing component keeps of its last lookup, so that the same lookup next frame goes
// straight to the entry instead of building its key and searching for it. It holds only while
// the cache has dropped, replaced or refused nothing since (a generation no other cache shares),
// so a released, reloaded or failed picture is always looked up afresh.
class TextureHandle {
private:
    friend class TextureCache;
    void* entry = nullptr;
    uint64_t generation = 0;
    std::string name;
    int w = 0, h = 0;
    float border[4] = {0, 0, 0, 0};
    Color tint{};
};

class TextureCache {
public:
    // This game's cache: a part of the current Context.
    static TextureCache& Instance();
    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The picture drawn at drawW x drawH canvas pixels (ignored for PNG). Null while it is
    // being made on the worker, and for a file that failed.
    Texture* Get(std::string_view name, int drawW, int drawH);
    // The same, found through what the handle kept from the last call with it.
    Texture* Get(TextureHandle& handle, std::string_view name, int drawW, int drawH);
    // Like Get, but null instead of making the picture when it is not ready (nothing is loaded).
    Texture* Peek(std::string_view name, int drawW, int drawH);
    // Counts a picture that is held as drawn this frame, so it is not let go as idle, without
    // making it when it is not: what a shown character swaps in now and then (a blink, a mouth)
    // stays at hand between its uses instead of being dropped and made again each time.
    void Keep(TextureHandle& handle, std::string_view name, int drawW, int drawH);
    // Like Get for a picture drawn at a size that keeps changing (a tween): the raster is
    // released as soon as a frame does not draw it, instead of after the idle time.
    Texture* GetTransient(std::string_view name, int drawW, int drawH);
    // The picture as a nine-part panel drawn at w x h canvas pixels: the corners at the picture's
    // own size, edges and centre stretched (border: left, top, right, bottom in picture pixels,
    // already fitted to the picture and the size), multiplied by tint. Made once per name, size,
    // borders and tint; transient (see GetTransient) while the tint is fading. Draw it untinted.
    Texture* GetSliced(std::string_view name, int w, int h, const float border[4], Color tint, bool transient);
    Texture* GetSliced(TextureHandle& handle, std::string_view name, int w, int h, const float border[4], Color tint,
                       bool transient);
    // Starts making the picture on the worker pool (nothing when it is held, pending or failed).
    void Preload(std::string_view name, int drawW, int drawH);
    // The picture's own size: an SVG's width/height or viewBox, a PNG's pixels.
    std::optional<Vec2> NaturalSize(std::string_view name);

    // From this many raster pixels on (0: never), an SVG Get has not made yet goes to the worker
    // and returns null until it arrives, so a frame never waits a quarter second for a big
    // background. The window app turns it on; tests and headless play keep every Get synchronous.
    void SetAsyncFrom(size_t pixels);
    // Keeps SVG rasters in this folder between runs (see RasterCache; empty: off). Set it before
    // the first picture loads. A big picture already on file is decoded at once, not queued.
    void SetRasterDir(std::string dir);
    // Keeps the raster folder bounded (RasterCache::Prune), on the worker.
    void PruneRasterDir();
    // With a raster folder: starts making, on the worker pool, the pictures the first frame of
    // the last run asked for (listed in that folder), and lists this run's once its first frame
    // has asked. A Get of a picture made ahead waits for it, so the first frame shows what it
    // showed before, decoded while the window opened. A picture not made ahead is got as ever:
    // a big one not on file still goes to the worker, one that fails is left to its own Get to
    // report.
    void PrefetchFirstFrame();
    // Releases idle textures and keeps the total under budget; `now` is game time in seconds.
    void Trim(double now);
    void SetLimits(size_t budgetBytes, double idleSeconds);
    // Game seconds a texture may go undrawn before Trim releases it.
    double IdleSeconds() const { return idleSeconds; }
    // Blocks until the worker has nothing queued (tests, benchmarks, loading screens).
    void WaitIdle();
    // Drops every texture, failure and counter (tests, quitting). Queued pictures are dropped;
    // one being made is waited for.
    void Clear();
    TextureCacheStats Stats() const;

    // Where pictures are looked for, in order. Empty (the default): art/ in the data folder,
    // then in the generated folder, as Resources finds them at the time of each load.
    void SetRoots(std::vector<PictureRoot> roots);

private:
    enum class State { Pending, Ready, Failed };
    struct Entry {
        State state = State::Pending;
        std::unique_ptr<Texture> texture;
        double lastUsed = -1;       // game time of the last Get; -1 until first seen by Trim
        uint64_t lastTrim = 0;      // Trim round of the last Get
        bool transient = false;     // released by the first Trim that finds it undrawn
        bool ahead = false;         // pending as made ahead for the first frame: Get waits for it
    };
    struct Job {
        std::string key, name;
        int w, h;
        std::vector<PictureRoot> roots;   // taken when queued: the pool has no say in them
        bool ahead = false;
    };
    struct Loaded;

    static bool IsSvg(std::string_view name);
    static std::string Key(std::string_view name, int w, int h);
    static std::string SlicedKey(std::string_view name, int w, int h, const float border[4], Color tint);
    // The texture a handle kept, when it still stands for this lookup; touched as Get does. Lock held.
    Texture* Held(TextureHandle& handle, std::string_view name, int w, int h, bool transient);
    // Points the handle at the ready entry under key (or at nothing). Lock held.
    void Remember(TextureHandle& handle, const std::string& key, std::string_view name, int w, int h);
    // Entries were dropped or replaced, or a name failed: every handle must look up afresh.
    void Invalidate();
    // Finds a ready entry and marks it drawn this round; reloads nothing. Lock held.
    Texture* Touch(const std::string& key);
    Texture* GetEntry(std::string_view name, int drawW, int drawH, bool transient);
    // pixelsWanted: CPU pixels even for a big raster on file (cutting a panel from it).
    Loaded Load(const std::string& name, int w, int h, const std::vector<PictureRoot>& roots,
                bool pixelsWanted = false) const;
    // True when the picture at this drawn size is on file in the raster cache.
    bool OnDisk(const std::string& name, int w, int h, const std::vector<PictureRoot>& roots) const;
    // The roots to load from now; lock held.
    std::vector<PictureRoot> Roots() const;
    // Stores a load's outcome; lock held.
    void Finish(const std::string& key, const std::string& name, Loaded&& loaded);
    // The first frame's list of pictures ("<w> <h> <name>" lines); lock held.
    std::string FirstFrameList() const;
    // One queued job, run on the worker pool.
    void WorkOne();

    mutable std::mutex mutex;
    uint64_t generation;   // see TextureHandle
    std::condition_variable idle;
    std::unordered_map<std::string, Entry> entries;
    std::unordered_set<std::string> failedNames;
    std::unordered_set<std::string> warnedNames;   // drawn from a damaged file, said once
    std::unordered_map<std::string, std::optional<Vec2>> naturalSizes;
    std::vector<PictureRoot> roots;
    RasterCache disk;   // set once before loads start; read by the workers
    std::deque<Job> jobs;
    size_t working = 0;
    size_t queuedOnPool = 0;   // pool jobs not yet returned: the cache waits for them when it ends
    bool stopping = false;
    bool listFirstFrame = false;          // from PrefetchFirstFrame to the next Trim, which files the list
    // What the first frame asked for, in order (a picture's size only where it is drawn to size).
    struct Listed {
        std::string key, name;
        int w, h;
    };
    std::vector<Listed> firstFrame;
    std::string listedBefore;             // the list as the last run left it
    size_t budgetBytes = 24u << 20;
    size_t asyncFrom = 0;
    double idleSeconds = 2.0;
    uint64_t trimRound = 1;
    uint64_t rasterised = 0, decoded = 0, released = 0;
};

} // namespace engine
