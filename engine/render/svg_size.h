#pragma once
// The size an SVG says it has: the root element's width and height (px, pt, mm, cm, in at
// 96 dpi, as SDL_image's rasteriser reads them), or its viewBox when they are missing. The
// texture cache uses it to pick a raster size and sliced images to cut their corners.
#include <optional>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

// Nothing when there is no <svg> element or no usable size on it.
std::optional<Vec2> SvgNaturalSize(std::string_view text);

} // namespace engine
