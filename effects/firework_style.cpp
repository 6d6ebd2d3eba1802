#include "effects/firework_style.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "engine/anim/particle_system.h"
#include "engine/core/random.h"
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

enum class Kind { peony, ring, willow };

constexpr float kCanvasBottom = 1080;
constexpr float kPi = 3.14159265f;

// The template's parts in order.
enum Part { burstPart, flashPart, glitterPart, shellPart, cracklePart, pistilPart };

// How far a spark launched at `speed` flies under `drag` (gravity aside).
float Reach(float speed, float drag) { return drag > 0 ? speed / drag : speed; }

} // namespace

float StyleFirework(engine::SceneObject& firework, int index, float strength)
{
    strength = std::clamp(strength, 0.0f, 1.0f);
    const size_t n = size_t(std::max(index, 0));
    const Hues& hues = kPalette[n % std::size(kPalette)];
    // Kinds cycle at another period than the colours, so a long celebration never repeats a pair.
    const Kind kind = Kind(n % 3);

    // The shell starts under the screen a little to one side and slows as it climbs.
    const engine::Vec2 at = firework.Transform().WorldPosition();
    const engine::Vec2 from{at.x + engine::Random::Range(-90.0f, 90.0f), kCanvasBottom + 30};
    const engine::Vec2 climb = at - from;
    const float distance = std::sqrt(climb.x * climb.x + climb.y * climb.y);
    const float rise = std::clamp(0.28f + 0.25f * distance / 1000.0f, 0.3f, 0.5f);

    std::vector<engine::ParticleSystem*> parts;
    for (const auto& c : firework.Components())
        if (auto* p = dynamic_cast<engine::ParticleSystem*>(c.get())) parts.push_back(p);
    auto part = [&](Part which) { return size_t(which) < parts.size() ? parts[size_t(which)] : nullptr; };

    float burstReach = 0, burstLife = 1.5f;
    if (engine::ParticleSystem* p = part(burstPart)) {
        p->startColor = hues.start;
        p->endColor = hues.end;
        p->accentStartColor = hues.accentStart;
        p->accentEndColor = hues.accentEnd;
        // A low score still celebrates; a full one fills the sky.
        const float reach = 0.8f + 1.1f * strength;
        p->speedMin *= reach;
        p->speedMax *= reach;
        p->startSize *= 0.9f + 0.35f * strength;
        p->burstCount = int(float(p->burstCount) * (0.7f + 0.9f * strength));
        // More sparks with tighter halos: the halo is most of what a spark costs to draw.
        p->glow *= 1 - 0.35f * strength;
        p->glowAlpha *= 1 + 0.35f * strength;
        p->trailLength = 4 + int(6 * strength);
        p->lifetimeMin *= 1 + 0.3f * strength;
        p->lifetimeMax *= 1 + 0.3f * strength;
        p->accentShare = 0.16f + 0.2f * strength;
        switch (kind) {
        case Kind::peony: break;
        case Kind::ring:
            // All at nearly one speed: a clean ring of two hues.
            p->speedMin = p->speedMax * 0.9f;
            p->accentShare = 0.5f;
            break;
        case Kind::willow:
            // Gold sparks that hang, droop and trail long.
            p->startColor = Color::Hex(0xFFE9A8);
            p->endColor = Color::Hex(0xF6B26B, 0);
            p->accentStartColor = hues.start;
            p->accentShare = 0.25f;
            p->lifetimeMin *= 1.3f;
            p->lifetimeMax *= 1.35f;
            p->gravity *= 1.5f;
            p->startSize *= 0.8f;
            p->endSize *= 0.8f;
            p->trailLength += 4;
            p->trailSpacing *= 1.8f;
            break;
        }
        p->delay = rise;
        burstReach = Reach(p->speedMax, p->drag);
        burstLife = p->lifetimeMax;
    }
    if (engine::ParticleSystem* p = part(flashPart)) {
        p->delay = rise;
        // Two blooms as bright as the template's three: the bang is the largest area drawn.
        p->burstCount = std::min(p->burstCount, 2);
        p->startSize *= 1 + 0.25f * strength;
        p->endSize *= 1 + 0.15f * strength;
    }
    if (engine::ParticleSystem* p = part(glitterPart)) {
        p->startColor = hues.accentStart;
        // The sparkle fall hangs where the sparks slowed, and a full score's spreads over the
        // burst's whole reach, glint after glint.
        p->delay = rise + 0.25f + 0.15f * strength;
        p->burstCount = int(float(p->burstCount) * (0.4f + 1.8f * strength));
        p->emitRadius = std::max(p->emitRadius * 0.75f, burstReach * (0.5f + 0.35f * strength));
        p->startSize *= 1.0f + 0.4f * strength;
        p->lifetimeMin *= 1 + 0.4f * strength;
        p->lifetimeMax *= 1 + 0.4f * strength;
        p->stagger = 0.6f * strength;
    }
    if (engine::ParticleSystem* p = part(shellPart)) {
        // Straight at the burst point, slowing by drag, arriving as the burst goes off.
        const float k = p->drag > 0 ? p->drag : 0;
        const float covered = k > 0 ? (1 - std::exp(-k * rise)) / k : rise;
        const float speed = distance / covered;
        p->burstCount = 1;
        p->emitOffset = from - at;
        p->directionDegrees = std::atan2(climb.y, climb.x) * 180 / kPi;
        p->speedMin = p->speedMax = speed;
        p->lifetimeMin = p->lifetimeMax = rise;
        p->endColor = hues.start;
    }
    if (engine::ParticleSystem* p = part(cracklePart)) {
        // White flashes over the ring the sparks have reached as they begin to die.
        p->burstCount = int(90 * strength * strength);
        p->delay = rise + 0.55f * burstLife;
        p->stagger = 0.45f * burstLife;
        p->emitRadius = burstReach * 0.95f;
        p->emitInner = 0.55f;
        p->emitOffset = {0, 0.25f * burstReach};   // the sparks have sunk a little by then
    }
    if (engine::ParticleSystem* p = part(pistilPart)) {
        if (kind != Kind::willow) p->burstCount = int(60 * strength);
        p->startColor = kind == Kind::ring ? Color::Hex(0xFFF8EE) : hues.accentStart;
        p->endColor = kind == Kind::ring ? Color::Hex(0xFFE27A, 0) : hues.accentEnd;
        p->speedMin *= 0.8f + 0.7f * strength;
        p->speedMax *= 0.8f + 0.7f * strength;
        p->delay = rise + 0.05f;
    }
    for (engine::ParticleSystem* p : parts) p->Play();
    return part(shellPart) ? rise : 0.0f;
}
