#include "engine/render/texture_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/svg_size.h"

namespace engine {

namespace {
// Larger rasters are a mistake (a runaway scale) and would eat the memory budget at once.
constexpr int kMaxSide = 4096;

struct FileText {
    std::string bytes;
    std::string display;   // the file as log lines name it
    std::string error;     // set when it could not be read
};

FileText ReadPicture(const std::string& name, const std::vector<PictureRoot>& roots)
{
    FileText out;
    for (const PictureRoot& root : roots) {
        SDL_RWops* rw = SDL_RWFromFile((root.dir + "/" + name).c_str(), "rb");
        if (!rw) continue;
        out.display = root.display + "/" + name;
        Sint64 size = SDL_RWsize(rw);
        if (size >= 0) {
            out.bytes.resize(size_t(size));
            if (size > 0 && SDL_RWread(rw, out.bytes.data(), 1, size_t(size)) != size_t(size))
                out.error = "read error";
        } else {
            out.error = "cannot tell its size";
        }
        SDL_RWclose(rw);
        return out;
    }
    out.display = (roots.empty() ? std::string("art") : roots.front().display) + "/" + name;
    out.error = "file not found";
    return out;
}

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
    bool svg = false;
};

TextureCache& TextureCache::Instance()
{
    static TextureCache cache;
    return cache;
}

TextureCache::TextureCache()
    : roots{{HOMESTAY_DATA_DIR "/art", "data/art"}, {HOMESTAY_GENERATED_DIR "/art", "generated/art"}}
{
    ArrivalEvent();
}

TextureCache::~TextureCache()
{
    {
        std::lock_guard lock(mutex);
        stopping = true;
        jobs.clear();
    }
    wake.notify_all();
    if (worker.joinable()) worker.join();
}

uint32_t TextureCache::ArrivalEvent()
{
    static const uint32_t type = [] {
        Uint32 t = SDL_RegisterEvents(1);
        return t == Uint32(-1) ? 0u : t;
    }();
    return type;
}

bool TextureCache::IsSvg(std::string_view name) { return EndsWithNoCase(name, ".svg"); }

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

TextureCache::Loaded TextureCache::Load(const std::string& name, int w, int h,
                                        const std::vector<PictureRoot>& from) const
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
        int askW = w, askH = h;
        if (w > 0 && h > 0) {
            // SDL_image fits the picture inside the asked box keeping its aspect; ask along the
            // axis that needs the larger scale so both axes get at least the drawn resolution.
            float sx = float(w) / out.natural->x, sy = float(h) / out.natural->y;
            float s = std::min(std::max(sx, sy), kMaxSide / std::max(out.natural->x, out.natural->y));
            askW = std::max(1, int(std::lround(out.natural->x * s)));
            askH = std::max(1, int(std::lround(out.natural->y * s)));
        }
        surface = IMG_LoadSizedSVG_RW(rw, askW, askH);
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
    if (!out.svg) out.natural = Vec2{float(out.texture->Width()), float(out.texture->Height())};
    return out;
}

void TextureCache::Finish(const std::string& key, const std::string& name, Loaded&& loaded)
{
    auto it = entries.find(key);
    if (!loaded.texture) {
        if (failedNames.insert(name).second)
            Log::Line(loaded.display + ": cannot load picture: " + loaded.error);
        if (it != entries.end()) entries.erase(it);
        return;
    }
    if (loaded.svg)
        ++rasterised;
    else
        ++decoded;
    if (loaded.natural) naturalSizes[name] = loaded.natural;
    if (it == entries.end() || it->second.state != State::Pending) return;   // cleared meanwhile
    it->second.texture = std::move(loaded.texture);
    it->second.state = State::Ready;
}

Texture* TextureCache::Get(std::string_view nameView, int drawW, int drawH)
{
    std::string name(nameView);
    drawW = std::clamp(drawW, 0, kMaxSide);
    drawH = std::clamp(drawH, 0, kMaxSide);
    std::unique_lock lock(mutex);
    if (failedNames.count(name)) return nullptr;
    std::string key = Key(name, drawW, drawH);
    auto it = entries.find(key);
    if (it == entries.end()) {
        entries[key];   // pending: a Preload meanwhile must not start a second load
        std::vector<PictureRoot> from = roots;
        lock.unlock();
        Loaded loaded = Load(name, drawW, drawH, from);
        lock.lock();
        Finish(key, name, std::move(loaded));
        it = entries.find(key);
        if (it == entries.end()) return nullptr;
    }
    Entry& e = it->second;
    if (e.state != State::Ready) return nullptr;
    e.lastUsed = Time::Now();
    e.lastTrim = trimRound;
    return e.texture.get();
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
        if (stopping || failedNames.count(name) || entries.count(key)) return;
        entries[key];
        jobs.push_back({key, name, drawW, drawH});
        if (!worker.joinable()) worker = std::thread([this] { Work(); });
    }
    wake.notify_one();
#endif
}

void TextureCache::Work()
{
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stopping || !jobs.empty(); });
        if (stopping) return;
        Job job = std::move(jobs.front());
        jobs.pop_front();
        ++working;
        std::vector<PictureRoot> from = roots;
        lock.unlock();
        Loaded loaded = Load(job.name, job.w, job.h, from);
        lock.lock();
        bool arrived = loaded.texture != nullptr;
        Finish(job.key, job.name, std::move(loaded));
        --working;
        if (jobs.empty() && working == 0) idle.notify_all();
        if (arrived && ArrivalEvent() != 0) {
            SDL_Event e{};
            e.type = ArrivalEvent();
            SDL_PushEvent(&e);   // fails quietly when the event queue is not running
        }
    }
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
        from = roots;
    }
    FileText file = ReadPicture(name, from);
    std::optional<Vec2> size;
    if (file.error.empty()) size = SvgNaturalSize(file.bytes);
    std::lock_guard lock(mutex);
    if (!file.error.empty()) {
        if (failedNames.insert(name).second)
            Log::Line(file.display + ": cannot load picture: " + file.error);
        return std::nullopt;
    }
    naturalSizes[name] = size;
    return size;
}

void TextureCache::SetLimits(size_t budget, double idle)
{
    std::lock_guard lock(mutex);
    budgetBytes = budget;
    idleSeconds = idle;
}

void TextureCache::Trim(double now)
{
    std::lock_guard lock(mutex);
    size_t total = 0;
    for (auto it = entries.begin(); it != entries.end();) {
        Entry& e = it->second;
        if (e.state == State::Ready && e.lastUsed < 0) e.lastUsed = now;   // arrived, not drawn yet
        bool inUse = e.lastTrim == trimRound;
        if (e.state == State::Ready && !inUse && now - e.lastUsed > idleSeconds) {
            it = entries.erase(it);
            ++released;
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
    }
    ++trimRound;
}

void TextureCache::WaitIdle()
{
    std::unique_lock lock(mutex);
    idle.wait(lock, [this] { return jobs.empty() && working == 0; });
}

void TextureCache::Clear()
{
    WaitIdle();
    std::lock_guard lock(mutex);
    entries.clear();
    failedNames.clear();
    naturalSizes.clear();
    rasterised = decoded = released = 0;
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
    s.failed = failedNames.size();
    s.rasterised = rasterised;
    s.decoded = decoded;
    s.released = released;
    return s;
}

void TextureCache::SetRoots(std::vector<PictureRoot> r)
{
    std::lock_guard lock(mutex);
    roots = std::move(r);
}

} // namespace engine
