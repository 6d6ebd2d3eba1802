#include "engine/render/glyph_atlas.h"

#include <SDL.h>

#include "engine/render/texture.h"

namespace engine {

namespace {
constexpr int kGap = 1;   // empty pixels between glyphs so filtering never bleeds a neighbour in
} // namespace

GlyphAtlas::GlyphAtlas(int size) : pageSize(size) {}
GlyphAtlas::~GlyphAtlas() = default;

bool GlyphAtlas::HeldFor(SDL_Renderer* renderer) const
{
    for (const PageData& page : pages)
        if (page.texture->Lost() || (!page.texture->Pixels() && page.texture->UploadedFor() != renderer)) return false;
    return true;
}

void GlyphAtlas::Clear() { pages.clear(); }

Texture* GlyphAtlas::Page(size_t index) const
{
    return index < pages.size() ? pages[index].texture.get() : nullptr;
}

bool GlyphAtlas::Place(PageData& page, int w, int h, int& outX, int& outY)
{
    const int needW = w + kGap, needH = h + kGap;
    // The first shelf tall enough that does not waste much of its height.
    for (Shelf& s : page.shelves) {
        if (s.h >= needH && needH * 4 >= s.h * 3 && s.x + needW <= pageSize) {
            outX = s.x;
            outY = s.y;
            s.x += needW;
            return true;
        }
    }
    if (page.nextY + needH > pageSize || needW > pageSize) return false;
    page.shelves.push_back({page.nextY, needH, needW});
    outX = 0;
    outY = page.nextY;
    page.nextY += needH;
    return true;
}

AtlasSlot GlyphAtlas::Insert(SDL_Surface* src, int x, int y, int w, int h)
{
    AtlasSlot slot;
    if (!src || w <= 0 || h <= 0 || w + kGap > pageSize || h + kGap > pageSize) return slot;
    int px = 0, py = 0;
    PageData* target = nullptr;
    // Any page with room: a shelf of an earlier page often still takes a glyph its height.
    for (PageData& page : pages)
        if (Place(page, w, h, px, py)) {
            target = &page;
            break;
        }
    if (!target) {
        PageData fresh;
        fresh.texture = std::make_unique<Texture>(pageSize, pageSize);
        if (!fresh.texture->Pixels()) return slot;
        // Glyphs land only in free space; once the renderer has the page, it alone holds it.
        fresh.texture->SetAppendOnly(true);
        fresh.texture->SetWriteThrough(true);
        pages.push_back(std::move(fresh));
        target = &pages.back();
        if (!Place(*target, w, h, px, py)) return slot;
    }

    target->texture->Write(src, x, y, w, h, px, py);

    const float inv = 1.0f / float(pageSize);
    slot.page = target->texture.get();
    slot.x = px;
    slot.y = py;
    slot.w = w;
    slot.h = h;
    slot.uv = {px * inv, py * inv, w * inv, h * inv};
    return slot;
}

} // namespace engine
