/*
 * Finds and opens the fonts through SDL_ttf and hands out faces by pixel size and weight, with
 * their state held in the current Context. The first query runs Search, which also leaves the
 * probed faces open; Face then reuses a cached face or builds one on the font its weight shares. A
 * face renders a glyph when first asked, crops it and places it in the common atlas. Because faces
 * share a font, its size must be switched before metrics or pixels are read. Close drops
 * everything, and the generation number tells holders that their pointers are stale.
 */
#include "engine/render/font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <map>

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/platform/resources.h"
#include "engine/render/glyph_atlas.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

constexpr const char* kRegularFile = "NotoSansCJK-Regular.ttc";
constexpr const char* kBoldFile = "NotoSansCJK-Bold.ttc";

struct FontState {
    bool searched = false;
    bool ttfStarted = false;
    std::vector<std::string> dirs;
    bool explicitDirs = false;   // else the defaults, read when searching (the data folder may move)
    std::string regularPath, boldPath, problem;
    std::unique_ptr<GlyphAtlas> atlas;
    // Each FontFace keeps a reference to its entry here, so the container must not move elements
    // on insertion; std::map does not.
    std::map<bool, SharedFont> shared;   // by weight (bold); the faces of that weight use it
    std::map<std::pair<int, bool>, std::unique_ptr<FontFace>> faces;
    std::map<std::pair<int, bool>, bool> failed;   // opened once and failed: don't retry each frame

    ~FontState() { Close(); }
    uint64_t generation = 1;

    // Faces go first because they refer to the shared fonts and the atlas. The folder list is kept
    // while `searched` is reset, so the next query searches again.
    void Close()
    {
        ++generation;
        faces.clear();
        for (auto& [bold, f] : shared) TTF_CloseFont(f.font);   // before TTF_Quit
        shared.clear();
        failed.clear();
        atlas.reset();
        if (ttfStarted) TTF_Quit();
        ttfStarted = false;
        searched = false;
        regularPath.clear();
        boldPath.clear();
        problem.clear();
    }
};

// This game's fonts: a part of the current Context.
FontState& State() { return Context::Current().Get<FontState>(); }

TTF_Font* OpenAt(const std::string& path, int pixelSize)
{
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    // The 1 hands the stream to SDL_ttf, which reads from it while the font is open and closes it
    // with the font, so it must not be closed here.
    return rw ? TTF_OpenFontIndexRW(rw, 1, pixelSize, 0) : nullptr;   // face 0 of the collection
}

// The first folder whose file opens as a font; the face opened on the way is kept (it is
// the size labels ask for first). A file that is there but is not a font is noted in `bad`.
std::string FindFont(FontState& s, const char* name, int probeSize, bool bold, std::string& bad)
{
    for (const std::string& d : s.dirs) {
        std::string path = d.empty() ? name : d + "/" + name;
        SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
        if (!rw) continue;
        // This first open only tells a missing file, passed over silently, from one that is there
        // but unusable; OpenAt returns null for both.
        SDL_RWclose(rw);
        TTF_Font* font = OpenAt(path, probeSize);
        if (!font) {
            bad += (bad.empty() ? "" : "; ") + path + " is not a usable font (" + TTF_GetError() + ")";
            continue;
        }
        if (!s.atlas) s.atlas = std::make_unique<GlyphAtlas>();
        SharedFont& shared = s.shared[bold] = SharedFont{font, probeSize};
        s.faces.emplace(std::make_pair(probeSize, bold), std::make_unique<FontFace>(shared, probeSize, bold, *s.atlas));
        return path;
    }
    return {};
}

void Search(FontState& s)
{
    if (s.searched) return;
    // Set before the work starts, so a failed search is neither repeated nor logged again on later
    // calls until Close resets it.
    s.searched = true;
    if (!s.ttfStarted) {
        if (TTF_Init() != 0) {
            s.problem = std::string("font: SDL_ttf failed to start: ") + TTF_GetError();
            Log::Line(s.problem);
            return;
        }
        s.ttfStarted = true;
    }
    if (!s.explicitDirs) s.dirs = Fonts::DefaultSearchDirs();
    std::string bad;
    s.regularPath = FindFont(s, kRegularFile, 44, false, bad);
    if (s.regularPath.empty()) {
        std::string where;
        for (const std::string& d : s.dirs) where += (where.empty() ? "" : ", ") + d;
        s.problem = std::string("font: Noto Sans CJK not found: looked for ") + kRegularFile + " in " +
                    (where.empty() ? "no folder" : where) + (bad.empty() ? "" : "; " + bad) +
                    " (install fonts-noto-cjk)";
        Log::Line(s.problem);
        return;
    }
    // A missing bold file is no failure: boldPath stays empty and Face emboldens the regular font
    // instead.
    s.boldPath = FindFont(s, kBoldFile, 40, true, bad);
    if (!bad.empty()) Log::Line("font: " + bad + "; skipped");
}

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

} // namespace

FontFace::FontFace(SharedFont& f, int size, bool b, GlyphAtlas& a) : shared(f), pixelSize(size), bold(b), atlas(a)
{
    // If the size is refused, ascent and line height stay 0.
    if (!Use()) return;
    ascent = float(TTF_FontAscent(shared.font));
    lineHeight = float(TTF_FontLineSkip(shared.font));
}

bool FontFace::Use()
{
    // Another face of this weight may have changed the size since the last call: after a 20 px
    // face renders, a 44 px one must switch back. Whoever resizes the font must update
    // shared.size, or this test passes wrongly.
    if (shared.size == pixelSize) return true;
    if (TTF_SetFontSize(shared.font, pixelSize) != 0) return false;
    shared.size = pixelSize;
    return true;
}

const Glyph& FontFace::GetGlyph(char32_t cp)
{
    auto it = glyphs.find(cp);
    if (it != glyphs.end()) return it->second;
    if (Fonts::characterAsked) Fonts::characterAsked(cp);
    // Failed renders are cached too, as empty glyphs, so they are not retried. The returned
    // reference survives later insertions, since unordered_map keeps its elements in place, but
    // not ForgetGlyphs.
    return glyphs.emplace(cp, Render(cp)).first->second;
}

Glyph FontFace::Render(char32_t cp)
{
    Glyph g;
    if (cp == U'\t') {
        g.advance = GetGlyph(U' ').advance * 4;
        return g;
    }
    if (IsControl(cp)) return g;   // line feeds and the like take no room
    if (cp > 0x10FFFF) cp = 0xFFFD;

    if (!Use()) return g;
    TTF_Font* font = shared.font;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, Uint32(cp), &minx, &maxx, &miny, &maxy, &advance) != 0) return g;
    // Set before rendering, so a glyph that yields no pixels or finds no atlas slot still takes
    // its room in a line.
    g.advance = float(advance);

    SDL_Surface* s = TTF_RenderGlyph32_Blended(font, Uint32(cp), SDL_Color{255, 255, 255, 255});
    if (!s) return g;
    // SDL_ttf puts the pen at x = max(0, -minx) and the baseline at y = ascent; crop to the ink.
    int left = s->w, right = -1, top = s->h, bottom = -1;
    if (SDL_LockSurface(s) == 0) {
        const SDL_PixelFormat* fmt = s->format;
        for (int y = 0; y < s->h; ++y) {
            // Rows are stepped by pitch, in bytes, because they may be padded; blended glyph
            // surfaces have 32-bit pixels.
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < s->w; ++x) {
                if ((row[x] & fmt->Amask) == 0) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        SDL_UnlockSurface(s);
    }
    // The box starts inverted (right and bottom at -1), so a glyph without ink, such as a space,
    // fails this test and takes no atlas room.
    if (right >= left && bottom >= top) {
        int w = right - left + 1, h = bottom - top + 1;
        AtlasSlot slot = atlas.Insert(s, left, top, w, h);
        if (slot.page) {
            // With minx = -3 the pen is at 3, so ink starting at column 0 gets box.x = -3. With
            // ascent 38, ink starting at row 10 gets box.y = -28, above the baseline.
            float penX = float(std::max(0, -minx));
            g.box = {float(left) - penX, float(top) - ascent, float(w), float(h)};
            g.page = slot.page;
            g.uv = slot.uv;
        }
    }
    SDL_FreeSurface(s);
    return g;
}

bool Fonts::Ready()
{
    FontState& s = State();
    Search(s);
    return !s.regularPath.empty();
}

const std::string& Fonts::Problem()
{
    FontState& s = State();
    Search(s);
    return s.problem;
}

FontFace* Fonts::Face(int pixelSize, bool bold)
{
    FontState& s = State();
    // Must come before the cache lookup: the search it triggers may itself add faces.
    if (!Ready()) return nullptr;
    // Clamped before the key is built, so requests for 1 and 4 px share one face.
    pixelSize = std::clamp(pixelSize, 4, 400);
    auto key = std::make_pair(pixelSize, bold);
    auto it = s.faces.find(key);
    if (it != s.faces.end()) return it->second.get();
    if (s.failed.count(key)) return nullptr;

    const std::string& path = bold && !s.boldPath.empty() ? s.boldPath : s.regularPath;
    auto sharedIt = s.shared.find(bold);
    if (sharedIt == s.shared.end()) {
        TTF_Font* font = OpenAt(path, pixelSize);
        if (!font) {
            Log::Line("font: " + path + ": cannot open at " + std::to_string(pixelSize) + " px: " + TTF_GetError());
            s.failed[key] = true;
            return nullptr;
        }
        // Bold has its own TTF_Font even when opened from the regular file, so this style does not
        // reach the regular faces.
        if (bold && s.boldPath.empty()) TTF_SetFontStyle(font, TTF_STYLE_BOLD);   // no bold file: embolden
        sharedIt = s.shared.emplace(bold, SharedFont{font, pixelSize}).first;
    }
    SharedFont& shared = sharedIt->second;
    if (shared.size != pixelSize && TTF_SetFontSize(shared.font, pixelSize) != 0) {
        Log::Line("font: " + path + ": cannot set " + std::to_string(pixelSize) + " px: " + TTF_GetError());
        s.failed[key] = true;
        return nullptr;
    }
    // Recorded before the face is built, so that its constructor finds the size already set.
    shared.size = pixelSize;
    if (!s.atlas) s.atlas = std::make_unique<GlyphAtlas>();
    auto face = std::make_unique<FontFace>(shared, pixelSize, bold, *s.atlas);
    FontFace* raw = face.get();
    s.faces.emplace(key, std::move(face));
    return raw;
}

void Fonts::SetSearchDirs(std::vector<std::string> dirs)
{
    FontState& s = State();
    // Closing also clears `searched`, so the new folders are tried on the next query. Face
    // pointers handed out earlier are dead from here on.
    s.Close();
    s.dirs = std::move(dirs);
    s.explicitDirs = true;
}

std::vector<std::string> Fonts::DefaultSearchDirs()
{
    return {Resources::DataDir() + "/fonts", "/usr/share/fonts/opentype/noto"};
}

GlyphAtlas& Fonts::Atlas()
{
    FontState& s = State();
    if (!s.atlas) s.atlas = std::make_unique<GlyphAtlas>();
    return *s.atlas;
}

void Fonts::KeepAtlasFor(SDL_Renderer* renderer)
{
    FontState& s = State();
    if (!s.atlas || s.atlas->HeldFor(renderer)) return;
    // Cached glyphs point into the atlas pages, so they must be forgotten along with them. The
    // faces stay open, and glyphs are rendered again when next asked for.
    for (auto& [key, face] : s.faces) face->ForgetGlyphs();
    s.atlas->Clear();
    ++s.generation;
}

void Fonts::Shutdown() { State().Close(); }

uint64_t Fonts::Generation() { return State().generation; }

} // namespace engine
