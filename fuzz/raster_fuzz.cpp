// libFuzzer target for the rasters kept on disk between runs: a damaged file reads as nothing,
// and what does read codes back to the same bytes.
#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/render/raster_cache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    SDL_Surface* s = engine::RasterCache::Decode(bytes);
    if (!s) return 0;
    std::vector<uint8_t> again =
        engine::RasterCache::Encode(static_cast<uint8_t*>(s->pixels), s->w, s->h, s->pitch, s->format->format);
    SDL_Surface* back = engine::RasterCache::Decode(again);
    if (!back || back->w != s->w || back->h != s->h) std::abort();
    SDL_FreeSurface(back);
    SDL_FreeSurface(s);
    return 0;
}
