#pragma once
// Pages of glyph pixels shared by every font face: square RGBA textures packed in shelves
// (rows of glyphs of similar height), a new page only when no page has room. Glyphs never
// move once placed, so texture coordinates handed out stay valid; only a new glyph touches a
// page (and marks it changed for the next upload). Owned by Fonts. With the software renderer
// a page is held only by the renderer once uploaded (Texture::SetWriteThrough): a page gone
// with its renderer is found by HeldFor, and Fonts then start the atlas afresh.
#include <memory>
#include <vector>

#include "engine/core/math.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace engine {

class Texture;

struct AtlasSlot {
    Texture* page = nullptr;   // null: nothing placed
    int x = 0, y = 0, w = 0, h = 0;
    Rect uv;                   // the slot in 0..1 of the page
};

class GlyphAtlas {
public:
    explicit GlyphAtlas(int pageSize = 1024);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Copies the w×h area at (x, y) of src (any format) into a free spot of a page.
    // Empty slot when the area is empty or larger than a page.
    AtlasSlot Insert(SDL_Surface* src, int x, int y, int w, int h);
    size_t PageCount() const { return pages.size(); }
    // Whether every page can still be drawn with this renderer.
    bool HeldFor(SDL_Renderer* renderer) const;
    // Drops every page (what pointed into them must be made again).
    void Clear();
    Texture* Page(size_t index) const;
    int PageSize() const { return pageSize; }

private:
    struct Shelf {
        int y = 0, h = 0, x = 0;
    };
    struct PageData {
        std::unique_ptr<Texture> texture;
        std::vector<Shelf> shelves;
        int nextY = 0;
    };
    bool Place(PageData& page, int w, int h, int& outX, int& outY);

    int pageSize;
    std::vector<PageData> pages;
};

} // namespace engine
