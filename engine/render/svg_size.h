#pragma once
// The size an SVG says it has, read from its root element: the one reader for the texture
// cache (raster size), sliced images (corners) and rig parts (where a part's units lie).
// Lengths are px, pt, pc, mm, cm, in at 96 dpi, as SDL_image's rasteriser reads them.
#include <optional>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

// Width and height, or the viewBox's size for the one missing; nothing when there is no <svg>
// element or no usable size on it.
std::optional<Vec2> SvgNaturalSize(std::string_view text);

// The box a rig part's units lie in: the viewBox (four numbers, by spaces or commas, with a
// positive size) when the root has one, else 0,0 and the natural size. Nothing when the
// viewBox is malformed or no size is given.
std::optional<Rect> SvgBox(std::string_view text);

} // namespace engine
