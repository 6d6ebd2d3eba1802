#pragma once
// Small builders shared by the render tests: images placed by their canvas rectangle, colour
// comparison with a tolerance for blending and filtering, and the fixture picture folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "engine/core/scene.h"
#include "engine/render/texture_cache.h"
#include "engine/ui/image.h"

namespace engine {
inline std::ostream& operator<<(std::ostream& os, const Color& c)
{
    return os << "rgba(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}
inline std::ostream& operator<<(std::ostream& os, const Rect& r)
{
    return os << "{" << r.x << "," << r.y << " " << r.w << "x" << r.h << "}";
}
} // namespace engine

namespace render_test {

inline engine::Image* AddImage(engine::Scene& scene, const char* name, engine::Rect r, engine::Color c,
                               engine::SceneObject* parent = nullptr)
{
    engine::SceneObject* o = scene.CreateObject(name, parent);
    // Children are placed in canvas coordinates too: offset by the parent's corner.
    engine::Rect base = parent ? parent->Transform().WorldRect() : engine::Rect{};
    o->Transform().TopLeft(r.x - base.x, r.y - base.y, r.w, r.h);
    auto* image = o->AddComponent<engine::Image>();
    image->color = c;
    return image;
}

inline bool Near(engine::Color a, engine::Color b)
{
    const int tolerance = 2;
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

#define EXPECT_COLOR_NEAR(actual, expected) EXPECT_PRED2(render_test::Near, actual, expected)

// Points the shared texture cache at tests/engine/fixtures and empties it.
inline void UseFixtures()
{
    auto& cache = engine::TextureCache::Instance();
    cache.Clear();
    cache.SetLimits(96u << 20, 10.0);
    cache.SetRoots({{HOMESTAY_TEST_DIR "/engine/fixtures", "fixtures"}});
}

} // namespace render_test
