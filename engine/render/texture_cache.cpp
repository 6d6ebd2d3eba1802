#include "engine/render/texture_cache.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/resources.h"
#include "engine/platform/worker.h"
#include "engine/render/svg_size.h"

namespace engine {

namespace {
// Larger rasters are a mistake (a runaway scale) and would eat the memory budget at once.
constexpr int kMaxSide = 4096;
// From this many pixels on (a quarter of the screen: backgrounds, the logo), a raster on file
// stays coded until it is uploaded (Texture::FromCoded).
constexpr size_t kCodedFrom = 1920 * 1080 / 4;

// SDL_image fits the picture inside the asked box keeping its aspect; ask along the axis that
// needs the larger scale so both axes get at least the drawn resolution.
void AskSize(Vec2 natural, int w, int h, int& askW, int& askH)
{
    // A zero width or height is passed on as asked, with no scale worked out: NaturalSize and
    // other callers may use 0 x 0.
    askW = w;
    askH = h;
    if (w <= 0 || h <= 0) return;
    float sx = float(w) / natural.x, sy = float(h) / natural.y;
    // The larger scale wins, capped so the longer side stays within kMaxSide. A 100x50 picture
    // drawn at 200x200 has scales 2 and 4, so 400x200 is asked for. A 1000x10 one drawn at 100x100
    // would need scale 10, but the cap of 4.096 makes it 4096x41.
    float s = std::min(std::max(sx, sy), kMaxSide / std::max(natural.x, natural.y));
    // A very thin picture can round to nothing: 10000x1 under the cap has scale 0.4096, so its
    // height would be 0 without the lower limit.
    askW = std::max(1, int(std::lround(natural.x * s)));
    askH = std::max(1, int(std::lround(natural.y * s)));
}

struct FileText {
    std::string bytes;
    std::string display;   // the file as log lines name it
    std::string error;     // set when it could not be read
};

// The first root that has the file wins, even if reading it failed there: the error is returned
// and later roots are not tried. An empty error is what marks success for the callers.
FileText ReadPicture(const std::string& name, const std::vector<PictureRoot>& roots)
{
    FileText out;
    for (const PictureRoot& root : roots) {
        FileBytes file = ReadFile(root.dir + "/" + name);
        if (!file.found) continue;
        out.display = root.display + "/" + name;
        out.bytes = std::move(file.bytes);
        out.error = std::move(file.error);
        return out;
    }
    // Found nowhere: the log names the path under the first root, the one that takes precedence.
    out.display = (roots.empty() ? std::string("art") : roots.front().display) + "/" + name;
    out.error = "file not found";
    return out;
}

bool Findable(const std::string& name, const std::vector<PictureRoot>& roots)
{
    for (const PictureRoot& root : roots)
        if (access((root.dir + "/" + name).c_str(), R_OK) == 0) return true;
    return false;
}

// Generations are unique across every cache of the process, so a handle kept from one cache
// never matches another that happens to stand at the same count.
uint64_t NextGeneration()
{
    static std::atomic<uint64_t> last{0};
    return ++last;
}

// Only `s` is lowered, and only A to Z, so the suffix must be given in lower case.
bool EndsWithNoCase(std::string_view s, std::string_view suffix)
{
    if (s.size() < suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i) {
        char c = s[s.size() - suffix.size() + i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}
} // namespace

struct TextureCache::Loaded {
    std::unique_ptr<Texture> texture;
    std::optional<Vec2> natural;
    std::string display, error;
    std::string warning;   // drawn, but the file is not whole
    bool svg = false;
    bool fromDisk = false;   // an SVG's raster read back from the raster cache
};

TextureCache& TextureCache::Instance() { return Context::Current().Get<TextureCache>(); }

TextureCache::TextureCache() : generation(NextGeneration())
{
    Worker::Prepare();   // the pool outlives the cache, so its jobs can be waited for below
    Worker::WakeEvent();   // registered here, on the main thread, before any worker wakes it
}

TextureCache::~TextureCache()
{
    // Dropping the jobs does not recall the tasks already handed to the pool. Each still runs
    // WorkOne on this object, so the members must live until the last of them has counted itself
    // out of queuedOnPool.
    std::unique_lock lock(mutex);
    stopping = true;
    jobs.clear();
    idle.wait(lock, [this] { return queuedOnPool == 0; });
}

bool TextureCache::IsSvg(std::string_view name) { return EndsWithNoCase(name, ".svg"); }

// Only SVG keys carry the size: "bg/02.svg" at 800x600 becomes "bg/02.svg@800x600", while a PNG
// has one entry whatever size is asked. Callers clamp the size first so equal requests give equal
// keys.
std::string TextureCache::Key(std::string_view name, int w, int h)
{
    std::string key(name);
    if (IsSvg(name)) {
        key += '@';
        key += std::to_string(w);
        key += 'x';
        key += std::to_string(h);
    }
    return key;
}

TextureCache::Loaded TextureCache::Load(const std::string& name, int w, int h, const std::vector<PictureRoot>& from,
                                        bool pixelsWanted) const
{
    Loaded out;
    out.svg = IsSvg(name);
    FileText file = ReadPicture(name, from);
    out.display = file.display;
    if (!file.error.empty()) {
        out.error = file.error;
        return out;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(file.bytes.data(), int(file.bytes.size()));
    SDL_Surface* surface = nullptr;
    if (out.svg) {
        out.natural = SvgNaturalSize(file.bytes);
        if (!out.natural) {
            // Our art always states its size; SDL_image would guess one from the shapes (and
            // leaks on files it cannot parse), so refuse here with a clearer reason.
            SDL_RWclose(rw);
            out.error = "no <svg> element with a width and height or a viewBox";
            return out;
        }
        // A file cut short still draws the shapes before the cut; say so, as no reader does.
        if (file.bytes.rfind("</svg") == std::string::npos)
            out.warning = "cut off (no closing </svg>), drawn as far as it reads";
        int askW, askH;
        AskSize(*out.natural, w, h, askW, askH);
        if (!pixelsWanted && size_t(askW) * size_t(askH) >= kCodedFrom) {
            RasterCache::Info info;
            std::vector<uint8_t> coded = disk.LoadCoded(file.bytes, askW, askH, info);
            if (!coded.empty() && info.format == SDL_PIXELFORMAT_RGBA32) {
                SDL_RWclose(rw);
                out.fromDisk = true;
                out.texture = Texture::FromCoded(std::move(coded), info.w, info.h, info.opaque);
                return out;
            }
        }
        surface = disk.Load(file.bytes, askW, askH);
        out.fromDisk = surface != nullptr;
        if (!surface) {
            surface = IMG_LoadSizedSVG_RW(rw, askW, askH);
            std::vector<uint8_t> coded = disk.Store(file.bytes, askW, askH, surface);
            // Filed: a big one is kept coded as if read back, so it is not held twice on upload.
            RasterCache::Info info;
            if (!pixelsWanted && size_t(askW) * size_t(askH) >= kCodedFrom && RasterCache::ReadInfo(coded, info) &&
                info.format == SDL_PIXELFORMAT_RGBA32) {
                SDL_FreeSurface(surface);
                SDL_RWclose(rw);
                out.texture = Texture::FromCoded(std::move(coded), info.w, info.h, info.opaque);
                return out;
            }
        }
        SDL_RWclose(rw);
    } else {
        surface = IMG_Load_RW(rw, 1);
    }
    if (!surface) {
        out.error = SDL_GetError();
        if (out.error.empty()) out.error = "not a picture";
        return out;
    }
    out.texture = std::make_unique<Texture>(surface);
    out.texture->SetOpaque(Texture::AllOpaque(out.texture->Pixels()));
    // Nothing reads a picture's pixels after upload (sliced panels are composed before it).
    out.texture->DropPixelsAfterUpload();
    if (!out.svg) out.natural = Vec2{float(out.texture->Width()), float(out.texture->Height())};
    return out;
}

void TextureCache::Finish(const std::string& key, const std::string& name, Loaded&& loaded)
{
    auto it = entries.find(key);
    if (!loaded.texture) {
        if (failedNames.insert(name).second) {
            Log::Line(loaded.display + ": cannot load picture: " + loaded.error);
            Invalidate();
        }
        if (it != entries.end()) entries.erase(it);   // pending: no handle holds it
        return;
    }
    if (!loaded.warning.empty() && warnedNames.insert(name).second) Log::Line(loaded.display + ": " + loaded.warning);
    if (loaded.svg && !loaded.fromDisk)
        ++rasterised;
    else
        ++decoded;
    if (loaded.natural) naturalSizes[name] = loaded.natural;
    if (it == entries.end() || it->second.state != State::Pending) return;   // cleared meanwhile
    it->second.texture = std::move(loaded.texture);
    it->second.state = State::Ready;
}

Texture* TextureCache::Get(std::string_view name, int drawW, int drawH) { return GetEntry(name, drawW, drawH, false); }

Texture* TextureCache::GetTransient(std::string_view name, int drawW, int drawH)
{
    return GetEntry(name, drawW, drawH, true);
}

Texture* TextureCache::Touch(const std::string& key)
{
    auto it = entries.find(key);
    if (it == entries.end() || it->second.state != State::Ready) return nullptr;
    Entry& e = it->second;
    // The time serves the idle limit and the least-recent order; the round number tells TrimLocked
    // that this entry was asked for since the last trim. Both must be set together.
    e.lastUsed = Time::Now();
    e.lastTrim = trimRound;
    return e.texture.get();
}

Texture* TextureCache::Peek(std::string_view name, int drawW, int drawH)
{
    // Clamps as GetEntry does, or the keys would not match. A hit goes through Touch and so counts
    // as a use that keeps the picture from being trimmed.
    std::lock_guard lock(mutex);
    std::string key = Key(name, std::clamp(drawW, 0, kMaxSide), std::clamp(drawH, 0, kMaxSide));
    Texture* t = Touch(key);
    return t && !t->Lost() ? t : nullptr;
}

void TextureCache::Keep(TextureHandle& handle, std::string_view name, int drawW, int drawH)
{
    drawW = std::clamp(drawW, 0, kMaxSide);
    drawH = std::clamp(drawH, 0, kMaxSide);
    std::lock_guard lock(mutex);
    if (Held(handle, name, drawW, drawH, true)) return;
    const std::string key = Key(name, drawW, drawH);
    if (Texture* t = Touch(key); t && !t->Lost()) Remember(handle, key, name, drawW, drawH);
}

Texture* TextureCache::GetEntry(std::string_view nameView, int drawW, int drawH, bool transient)
{
    std::string name(nameView);
    drawW = std::clamp(drawW, 0, kMaxSide);
    drawH = std::clamp(drawH, 0, kMaxSide);
    std::unique_lock lock(mutex);
    if (failedNames.count(name)) return nullptr;
    std::string key = Key(name, drawW, drawH);
    auto it = entries.find(key);
    // Made ahead for this frame: one still queued is made here and now, as if not listed (the
    // workers may not have had a core yet); one being made is waited for (it arrives, or goes
    // when it could not be made).
    if (it != entries.end() && it->second.state == State::Pending && it->second.ahead) {
        auto queued = std::find_if(jobs.begin(), jobs.end(), [&](const Job& j) { return j.key == key; });
        if (queued != jobs.end()) {
            jobs.erase(queued);   // its pool call finds the queue shorter, as after a Clear
            entries.erase(it);
            it = entries.end();
        }
    }
    while (it != entries.end() && it->second.state == State::Pending && it->second.ahead) {
        idle.wait(lock);
        it = entries.find(key);
    }
    if (listFirstFrame && !transient &&
        std::none_of(firstFrame.begin(), firstFrame.end(), [&](const Listed& l) { return l.key == key; }))
        firstFrame.push_back(IsSvg(name) ? Listed{key, name, drawW, drawH} : Listed{key, name, 0, 0});
    // Its pixels went with a renderer that is gone: make it again.
    if (it != entries.end() && it->second.state == State::Ready && it->second.texture->Lost()) {
        entries.erase(it);
        Invalidate();
        it = entries.end();
    }
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
    if (it == entries.end() && asyncFrom > 0 && IsSvg(name) && size_t(drawW) * size_t(drawH) >= asyncFrom) {
        std::vector<PictureRoot> from = Roots();
        lock.unlock();
        if (!disk.On() || !OnDisk(name, drawW, drawH, from)) {
            Preload(name, drawW, drawH);
            return nullptr;
        }
        lock.lock();
        it = entries.find(key);
        if (it != entries.end() && it->second.state == State::Pending) return nullptr;   // queued meanwhile
    }
#endif
    if (it == entries.end()) {
        entries[key].transient = transient;   // pending: a Preload meanwhile must not start a second load
        std::vector<PictureRoot> from = Roots();
        lock.unlock();
        Loaded loaded = Load(name, drawW, drawH, from);
        lock.lock();
        Finish(key, name, std::move(loaded));
        it = entries.find(key);
        if (it == entries.end()) return nullptr;
    }
    if (!transient) it->second.transient = false;
    return Touch(key);
}

std::string TextureCache::SlicedKey(std::string_view name, int w, int h, const float border[4], Color tint)
{
    std::string key = std::string(name) + "#sliced@" + std::to_string(w) + 'x' + std::to_string(h);
    for (int i = 0; i < 4; ++i) key += ':' + std::to_string(border[i]);
    key += '#' + std::to_string((uint32_t(tint.r) << 24) | (uint32_t(tint.g) << 16) | (uint32_t(tint.b) << 8) | tint.a);
    return key;
}

void TextureCache::Invalidate() { generation = NextGeneration(); }

Texture* TextureCache::Held(TextureHandle& handle, std::string_view name, int w, int h, bool transient)
{
    // While the first frame is listed every lookup goes the long way, which lists it.
    if (!handle.entry || handle.generation != generation || listFirstFrame || handle.w != w || handle.h != h ||
        handle.name != name)
        return nullptr;
    Entry& e = *static_cast<Entry*>(handle.entry);
    if (e.state != State::Ready || e.texture->Lost()) return nullptr;
    if (!transient) e.transient = false;
    e.lastUsed = Time::Now();
    e.lastTrim = trimRound;
    return e.texture.get();
}

void TextureCache::Remember(TextureHandle& handle, const std::string& key, std::string_view name, int w, int h)
{
    handle.entry = nullptr;
    auto it = key.empty() ? entries.end() : entries.find(key);
    if (it == entries.end() || it->second.state != State::Ready) return;
    handle.entry = &it->second;
    handle.generation = generation;
    handle.name.assign(name);
    handle.w = w;
    handle.h = h;
}

Texture* TextureCache::Get(TextureHandle& handle, std::string_view name, int drawW, int drawH)
{
    drawW = std::clamp(drawW, 0, kMaxSide);
    drawH = std::clamp(drawH, 0, kMaxSide);
    {
        std::lock_guard lock(mutex);
        if (Texture* t = Held(handle, name, drawW, drawH, false)) return t;
    }
    Texture* t = GetEntry(name, drawW, drawH, false);
    std::lock_guard lock(mutex);
    Remember(handle, t ? Key(name, drawW, drawH) : std::string(), name, drawW, drawH);
    return t;
}

Texture* TextureCache::GetSliced(TextureHandle& handle, std::string_view name, int w, int h, const float border[4],
                                  Color tint, bool transient)
{
    const int cw = std::clamp(w, 1, kMaxSide), ch = std::clamp(h, 1, kMaxSide);
    {
        std::lock_guard lock(mutex);
        if (std::equal(border, border + 4, handle.border) && handle.tint == tint)
            if (Texture* t = Held(handle, name, cw, ch, transient)) return t;
    }
    Texture* t = GetSliced(name, w, h, border, tint, transient);
    std::lock_guard lock(mutex);
    Remember(handle, t ? SlicedKey(name, cw, ch, border, tint) : std::string(), name, cw, ch);
    std::copy(border, border + 4, handle.border);
    handle.tint = tint;
    return t;
}

Texture* TextureCache::GetSliced(std::string_view nameView, int w, int h, const float border[4], Color tint,
                                  bool transient)
{
    w = std::clamp(w, 1, kMaxSide);
    h = std::clamp(h, 1, kMaxSide);
    std::string name(nameView);
    std::string key = SlicedKey(name, w, h, border, tint);
    {
        std::lock_guard lock(mutex);
        if (failedNames.count(name)) return nullptr;
        if (Texture* t = Touch(key); t && !t->Lost()) {
            if (!transient) entries[key].transient = false;
            return t;
        }
        if (entries.erase(key) > 0) Invalidate();
    }
    std::optional<Vec2> natural = NaturalSize(name);
    if (!natural || natural->x <= 0 || natural->y <= 0) return nullptr;
    int nw = int(std::lround(natural->x)), nh = int(std::lround(natural->y));
    Texture* source = Get(name, nw, nh);
    if (!source) return nullptr;
    std::unique_ptr<Texture> fresh;
    SDL_Surface* src = source->Pixels();
    if (!src) {
        // The raster's pixels went to the renderer: make a private copy to cut from.
        std::vector<PictureRoot> from;
        {
            std::lock_guard lock(mutex);
            from = Roots();
        }
        Loaded again = Load(name, nw, nh, from, true);
        if (!again.texture) return nullptr;
        fresh = std::move(again.texture);
        src = fresh->Pixels();
    }
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out) return nullptr;
    SDL_FillRect(out, nullptr, 0);
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    // Cut lines in picture pixels and in panel pixels; the corners keep their size.
    const float sw = float(src->w) / natural->x, sh = float(src->h) / natural->y;
    const int us[4] = {0, int(std::lround(border[0] * sw)), src->w - int(std::lround(border[2] * sw)), src->w};
    const int vs[4] = {0, int(std::lround(border[1] * sh)), src->h - int(std::lround(border[3] * sh)), src->h};
    float fx = border[0] + border[2] > float(w) ? float(w) / (border[0] + border[2]) : 1.0f;
    float fy = border[1] + border[3] > float(h) ? float(h) / (border[1] + border[3]) : 1.0f;
    const int xs[4] = {0, int(std::lround(border[0] * fx)), w - int(std::lround(border[2] * fx)), w};
    const int ys[4] = {0, int(std::lround(border[1] * fy)), h - int(std::lround(border[3] * fy)), h};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            SDL_Rect from{us[col], vs[row], us[col + 1] - us[col], vs[row + 1] - vs[row]};
            SDL_Rect to{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
            if (from.w <= 0 || from.h <= 0 || to.w <= 0 || to.h <= 0) continue;
            if (from.w == to.w && from.h == to.h)
                SDL_BlitSurface(src, &from, out, &to);
            else
                SDL_SoftStretchLinear(src, &from, out, &to);
        }
    if (!(tint == Color::White())) {
        // The same product SDL's colour and alpha modulation makes.
        for (int y = 0; y < h; ++y) {
            auto* p = static_cast<uint8_t*>(out->pixels) + size_t(y) * size_t(out->pitch);
            for (int x = 0; x < w; ++x, p += 4) {
                p[0] = uint8_t(p[0] * tint.r / 255);
                p[1] = uint8_t(p[1] * tint.g / 255);
                p[2] = uint8_t(p[2] * tint.b / 255);
                p[3] = uint8_t(p[3] * tint.a / 255);
            }
        }
    }
    auto composed = std::make_unique<Texture>(out);
    composed->SetOpaque(Texture::AllOpaque(out));
    composed->DropPixelsAfterUpload();
    std::lock_guard lock(mutex);
    // The whole picture was only wanted to cut from (its pixels go to the renderer once drawn):
    // it goes with the first frame that does not draw it itself.
    if (auto it = entries.find(Key(name, nw, nh)); it != entries.end()) it->second.transient = true;
    Entry& e = entries[key];
    if (e.texture) Invalidate();
    e.state = State::Ready;
    e.texture = std::move(composed);
    e.transient = transient;
    return Touch(key);
}

void TextureCache::Preload(std::string_view nameView, int drawW, int drawH)
{
    std::string name(nameView);
    drawW = std::clamp(drawW, 0, kMaxSide);
    drawH = std::clamp(drawH, 0, kMaxSide);
    std::string key = Key(name, drawW, drawH);
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // No threads in this build: make it now.
    Get(name, drawW, drawH);
#else
    {
        std::lock_guard lock(mutex);
        // Any entry counts as held here, even one whose texture is lost, which is why GetEntry
        // erases such an entry before it calls Preload.
        if (stopping || failedNames.count(name) || entries.count(key)) return;
        // The pending entry stops a second request for the same key from queueing it again, and
        // Finish needs it to store the result.
        entries[key];
        jobs.push_back({key, name, drawW, drawH, Roots()});
        // Counted under the same lock as the job and before the pool gets the task, so the
        // destructor cannot miss a task on its way.
        ++queuedOnPool;
    }
    Worker::RunInBackground([this] { WorkOne(); });
#endif
}

void TextureCache::WorkOne()
{
    std::unique_lock lock(mutex);
    if (stopping || jobs.empty()) {   // ended or cleared meanwhile
        --queuedOnPool;
        idle.notify_all();
        return;
    }
    Job job = std::move(jobs.front());
    jobs.pop_front();
    ++working;
    size_t async = asyncFrom;
    lock.unlock();
    Loaded loaded;
    // Ahead, a big picture is only read back: rasterising it would hold up the frame waiting.
    // A listed picture that is gone is left to its own Get to report.
    bool skip = job.ahead && (!Findable(job.name, job.roots) ||
                              (IsSvg(job.name) && async > 0 && size_t(job.w) * size_t(job.h) >= async &&
                               !OnDisk(job.name, job.w, job.h, job.roots)));
    if (!skip) loaded = Load(job.name, job.w, job.h, job.roots);
    lock.lock();
    bool arrived = loaded.texture != nullptr;
    if (skip || (job.ahead && !arrived)) {
        auto it = entries.find(job.key);
        if (it != entries.end() && it->second.state == State::Pending) entries.erase(it);
    } else {
        Finish(job.key, job.name, std::move(loaded));
    }
    --working;
    --queuedOnPool;
    idle.notify_all();
    lock.unlock();
    if (arrived && !job.ahead) Worker::WakeMainThread();
}

// Must work out the raster size exactly as Load does, or it would ask about a different raster. An
// unreadable file or one without a size gives false, so the worker's Load meets the problem and
// its failure is recorded.
bool TextureCache::OnDisk(const std::string& name, int w, int h, const std::vector<PictureRoot>& from) const
{
    FileText file = ReadPicture(name, from);
    if (!file.error.empty()) return false;
    std::optional<Vec2> natural = SvgNaturalSize(file.bytes);
    if (!natural) return false;
    int askW, askH;
    AskSize(*natural, w, h, askW, askH);
    return disk.Has(file.bytes, askW, askH);
}

void TextureCache::SetRasterDir(std::string dir)
{
    // The lock does not cover the loads themselves, which read `disk` without it; that is why the
    // folder has to be set before they start.
    std::lock_guard lock(mutex);
    disk.SetDir(std::move(dir));
}

namespace {
constexpr const char* kFirstFrameList = "first-frame.txt";
constexpr size_t kFirstFrameMost = 256;

// A name from the list file, which anything may have written: a picture under the art roots.
bool PlainName(std::string_view name)
{
    if (name.empty() || name.size() > 200 || name.front() == '/' || name.find("..") != std::string_view::npos)
        return false;
    for (char c : name)
        if (c < 0x20 || c == '\\') return false;
    return true;
}
} // namespace

std::string TextureCache::FirstFrameList() const
{
    std::string text;
    for (const Listed& l : firstFrame)
        if (PlainName(l.name)) text += std::to_string(l.w) + ' ' + std::to_string(l.h) + ' ' + l.name + '\n';
    return text;
}

void TextureCache::PrefetchFirstFrame()
{
    std::string dir;
    {
        std::lock_guard lock(mutex);
        if (!disk.On() || stopping) return;
        dir = disk.Dir();
        listFirstFrame = true;
    }
    FileBytes file = ReadFile(dir + "/" + kFirstFrameList);
    if (!file.found || !file.error.empty() || !Worker::HasThreads()) return;
    std::lock_guard lock(mutex);
    listedBefore = file.bytes;
    size_t queued = 0;
    size_t from = 0;
    while (from < file.bytes.size() && queued < kFirstFrameMost) {
        size_t end = file.bytes.find('\n', from);
        if (end == std::string::npos) break;   // a list cut short ends with its last whole line
        std::string line = file.bytes.substr(from, end - from);
        from = end + 1;
        int w = -1, h = -1, used = 0;
        if (std::sscanf(line.c_str(), "%d %d %n", &w, &h, &used) != 2 || used <= 0) continue;
        std::string name = line.substr(size_t(used));
        if (w < 0 || h < 0 || w > kMaxSide || h > kMaxSide || !PlainName(name) || failedNames.count(name)) continue;
        std::string key = Key(name, w, h);
        if (entries.count(key)) continue;
        Entry& e = entries[key];
        e.ahead = true;
        jobs.push_back({key, name, w, h, Roots(), true});
        ++queuedOnPool;
        ++queued;
    }
    for (size_t i = 0; i < queued; ++i) Worker::RunInBackground([this] { WorkOne(); });
}

void TextureCache::PruneRasterDir()
{
    RasterCache folder;
    {
        std::lock_guard lock(mutex);
        if (!disk.On() || stopping) return;
        folder = disk;
    }
    Worker::RunInBackground([folder] { folder.Prune(); });
}

std::optional<Vec2> TextureCache::NaturalSize(std::string_view nameView)
{
    std::string name(nameView);
    {
        std::lock_guard lock(mutex);
        if (failedNames.count(name)) return std::nullopt;
        if (auto it = naturalSizes.find(name); it != naturalSizes.end()) return it->second;
    }
    if (!IsSvg(name)) {
        Texture* t = Get(name, 0, 0);
        if (!t) return std::nullopt;
        return Vec2{float(t->Width()), float(t->Height())};
    }
    std::vector<PictureRoot> from;
    {
        std::lock_guard lock(mutex);
        from = Roots();
    }
    FileText file = ReadPicture(name, from);
    std::optional<Vec2> size;
    if (file.error.empty()) size = SvgNaturalSize(file.bytes);
    std::lock_guard lock(mutex);
    if (!file.error.empty()) {
        if (failedNames.insert(name).second) {
            Log::Line(file.display + ": cannot load picture: " + file.error);
            Invalidate();
        }
        return std::nullopt;
    }
    naturalSizes[name] = size;
    return size;
}

void TextureCache::SetAsyncFrom(size_t pixels)
{
    std::lock_guard lock(mutex);
    asyncFrom = pixels;
}

// The parameter `idle` hides the condition variable of the same name.
void TextureCache::SetLimits(size_t budget, double idle)
{
    std::lock_guard lock(mutex);
    budgetBytes = budget;
    idleSeconds = idle;
}

void TextureCache::Trim(double now)
{
    std::lock_guard lock(mutex);
    if (listFirstFrame) {
        // The first frame has asked for all it draws: file its list when it changed.
        std::string text = FirstFrameList();
        if (text != listedBefore && !stopping) {
            std::string dir = disk.Dir();
            Worker::RunInBackground([dir, text] { RasterCache::WriteNote(dir, kFirstFrameList, text); });
        }
        listFirstFrame = false;
        firstFrame.clear();
    }
    size_t total = 0;
    for (auto it = entries.begin(); it != entries.end();) {
        Entry& e = it->second;
        if (e.state == State::Ready && e.lastUsed < 0) e.lastUsed = now;   // arrived, not drawn yet
        bool inUse = e.lastTrim == trimRound;
        if (e.state == State::Ready && !inUse && (e.transient || now - e.lastUsed > idleSeconds)) {
            it = entries.erase(it);
            ++released;
            Invalidate();
            continue;
        }
        if (e.state == State::Ready) total += e.texture->Bytes();
        ++it;
    }
    while (total > budgetBytes) {
        auto oldest = entries.end();
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            const Entry& e = it->second;
            if (e.state != State::Ready || e.lastTrim == trimRound) continue;
            if (oldest == entries.end() || e.lastUsed < oldest->second.lastUsed) oldest = it;
        }
        if (oldest == entries.end()) break;   // all of it is on screen
        total -= oldest->second.texture->Bytes();
        entries.erase(oldest);
        ++released;
        Invalidate();
    }
    ++trimRound;
}

void TextureCache::WaitIdle()
{
    std::unique_lock lock(mutex);
    // Looks at jobs and not at pool tasks, so surplus tasks may still be on their way after this
    // returns; only the destructor waits for those.
    idle.wait(lock, [this] { return jobs.empty() && working == 0; });
}

void TextureCache::Clear()
{
    {
        // Queued pictures are not made any more (quitting need not wait for them).
        std::lock_guard lock(mutex);
        for (const Job& job : jobs) entries.erase(job.key);
        jobs.clear();
        if (working == 0) idle.notify_all();
    }
    WaitIdle();
    std::lock_guard lock(mutex);
    entries.clear();
    Invalidate();
    failedNames.clear();
    warnedNames.clear();
    naturalSizes.clear();
    rasterised = decoded = released = 0;
    listFirstFrame = false;
    firstFrame.clear();
    listedBefore.clear();
}

TextureCacheStats TextureCache::Stats() const
{
    std::lock_guard lock(mutex);
    TextureCacheStats s;
    for (auto& [key, e] : entries) {
        if (e.state == State::Pending) ++s.pending;
        if (e.state == State::Ready) {
            ++s.textures;
            s.bytes += e.texture->Bytes();
        }
    }
    // Counts names, so a picture that failed at several sizes is one failure.
    s.failed = failedNames.size();
    s.rasterised = rasterised;
    s.decoded = decoded;
    s.released = released;
    return s;
}

std::vector<PictureRoot> TextureCache::Roots() const
{
    // The default folders are looked up anew on each call, with the data folder first so its file
    // hides a generated one of the same name.
    if (!roots.empty()) return roots;
    return {{Resources::DataDir() + "/art", "data/art"}, {Resources::GeneratedDir() + "/art", "generated/art"}};
}

// Textures, sizes and failures from the old roots are not dropped here; Clear does that. Jobs
// already queued keep the roots they were given.
void TextureCache::SetRoots(std::vector<PictureRoot> r)
{
    std::lock_guard lock(mutex);
    roots = std::move(r);
}

} // namespace engine
