#include "effects/firework_style.h"

#include <algorithm>
#include <iterator>

#include "engine/anim/particle_system.h"
#include "engine/core/scene_object.h"

using engine::Color;

namespace {

struct Hues {
    Color start, end, accentStart, accentEnd;
};

// Gold first (the template's own), then sakura, sky, leaf and evening orange, each with a
// second hue for its sparks; all from the art sheet's palette or its lighter tones.
const Hues kPalette[] = {
    {Color::Hex(0xFFE27A), Color::Hex(0xF6B26B, 0), Color::Hex(0xF4A7B9), Color::Hex(0xD9587A, 0)},
    {Color::Hex(0xF4A7B9), Color::Hex(0xD9587A, 0), Color::Hex(0xFFF8EE), Color::Hex(0xFFE27A, 0)},
    {Color::Hex(0x9ED8F0), Color::Hex(0x5A8FD8, 0), Color::Hex(0xFFF8EE), Color::Hex(0x9ED8F0, 0)},
    {Color::Hex(0xB6E39F), Color::Hex(0x8CC97A, 0), Color::Hex(0xFFE27A), Color::Hex(0xF6B26B, 0)},
    {Color::Hex(0xF6B26B), Color::Hex(0xD9587A, 0), Color::Hex(0xFFE27A), Color::Hex(0xFFF8EE, 0)},
};

} // namespace

void StyleFirework(engine::SceneObject& firework, int index, float strength)
{
    strength = std::clamp(strength, 0.0f, 1.0f);
    const Hues& hues = kPalette[size_t(std::max(index, 0)) % std::size(kPalette)];
    // The template's parts in order: the burst, the flash, the falling glitter.
    int part = 0;
    for (const auto& c : firework.Components()) {
        auto* p = dynamic_cast<engine::ParticleSystem*>(c.get());
        if (!p) continue;
        if (part == 0) {
            p->startColor = hues.start;
            p->endColor = hues.end;
            p->accentStartColor = hues.accentStart;
            p->accentEndColor = hues.accentEnd;
            // A low score still celebrates; a full one fills the sky.
            const float reach = 0.8f + 0.7f * strength;
            p->speedMin *= reach;
            p->speedMax *= reach;
            p->startSize *= 0.9f + 0.5f * strength;
            p->burstCount = int(float(p->burstCount) * (0.7f + 0.7f * strength));
            p->trailLength = 4 + int(7 * strength);
            p->glow *= 1.0f + 0.3f * strength;
        } else if (part == 2) {
            p->startColor = hues.accentStart;
            // A full score's sparkle fall spreads over twice the burst and lasts longer.
            p->burstCount = int(float(p->burstCount) * (0.4f + 1.2f * strength));
            p->emitRadius *= 0.75f + 0.85f * strength;
            p->startSize *= 1.0f + 0.4f * strength;
        }
        p->Play();
        ++part;
    }
}
