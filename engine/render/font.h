#pragma once
// Noto Sans CJK through SDL_ttf: one FontFace per pixel size and weight, each with its glyph
// cache. The faces of one weight share one TTF_Font, switched to their size before a glyph is
// rendered: FreeType holds ~2 MB of tables per opened CJK face, so a face per size would cost
// tens of MB for a handful of label sizes. A glyph is rendered once (white, alpha coverage; labels colour it through
// vertex colours), cropped to its ink and copied into the shared GlyphAtlas. The font is
// looked for in the data folder's fonts/ first (a copy shipped with the game), then in
// Debian's fonts-noto-cjk folder. Fonts owns faces and atlas; labels hold plain pointers,
// valid until Fonts::Shutdown or SetSearchDirs.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/text/text_layout.h"

struct _TTF_Font;
struct SDL_Renderer;

namespace engine {

// One opened TTF_Font and the pixel size it is set to now (shared by the faces of a weight).
struct SharedFont {
    _TTF_Font* font = nullptr;
    int size = 0;
};

class Texture;
class GlyphAtlas;

struct Glyph {
    float advance = 0;
    Rect box;                  // ink relative to the pen (x) and baseline (y, downwards); empty: no ink
    Texture* page = nullptr;   // null when there is nothing to draw
    Rect uv;
};

class FontFace : public TextMetrics {
public:
    // `shared` outlives the face (Fonts owns both).
    FontFace(SharedFont& shared, int pixelSize, bool bold, GlyphAtlas& atlas);
    ~FontFace() override = default;
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Rendered into the atlas on first use; later calls are a lookup.
    const Glyph& GetGlyph(char32_t codepoint);
    float Advance(char32_t codepoint) override { return GetGlyph(codepoint).advance; }
    float Ascent() override { return ascent; }
    float LineHeight() override { return lineHeight; }
    int PixelSize() const { return pixelSize; }
    bool Bold() const { return bold; }
    size_t CachedGlyphs() const { return glyphs.size(); }
    void ForgetGlyphs() { glyphs.clear(); }

private:
    Glyph Render(char32_t codepoint);
    // Sets the shared font to this face's size; false when SDL_ttf refuses.
    bool Use();

    SharedFont& shared;
    int pixelSize;
    bool bold;
    GlyphAtlas& atlas;
    float ascent = 0, lineHeight = 0;
    std::unordered_map<char32_t, Glyph> glyphs;
};

class Fonts {
public:
    // Whether the regular face can be opened; the first call looks for it (one log line when
    // it is missing). The frame loop stops with Problem() and a non-zero status when false.
    static bool Ready();
    static const std::string& Problem();
    // Face at a pixel size (clamped to 4..400); null when the font is missing.
    static FontFace* Face(int pixelSize, bool bold);
    // Folders searched, in order; replacing them forgets every face and the atlas (tests).
    // By default the data folder's fonts/ (Resources::DataDir), then Debian's fonts-noto-cjk.
    static void SetSearchDirs(std::vector<std::string> dirs);
    static std::vector<std::string> DefaultSearchDirs();
    static GlyphAtlas& Atlas();
    // Before a frame is drawn with this renderer: when a glyph page went with another renderer,
    // every glyph is forgotten and the generation moves on, so labels lay out again.
    static void KeepAtlasFor(SDL_Renderer* renderer);
    // Closes every face and frees the atlas (before the renderer goes away).
    static void Shutdown();
    // Changes whenever faces were closed: holders of FontFace or Texture pointers drop them.
    static uint64_t Generation();
    // Tests: told of every character a face is asked for the first time (drawn or measured).
    // Static: a test hook, set and cleared around the one run it watches.
    static inline void (*characterAsked)(char32_t) = nullptr;
};

} // namespace engine
