/*
 * Runs a burst in which chance is spent once, in Play: it rolls the particles' launch values and
 * lifetimes, works out how long the burst lasts and sets the clock it runs from. From then on
 * StateAt derives position, size and colour from those stored values and an age, so drawing,
 * sampling and trail copies can ask for any moment without stepping anything. Update watches for
 * the end, then clears the burst and may destroy the object. Non-finite settings are replaced
 * before they reach a position or a size.
 */
#include "engine/anim/particle_system.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

constexpr float kTau = 6.28318530718f;
// More than any effect needs; a typo in a builder must not stall a frame.
constexpr int kMaxParticles = 4096;

// Applied before a clamp, because std::clamp lets a NaN straight through.
float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// With t in 0..1 the result lies between a and b, so the cast cannot wrap: Mix(255, 0, 0.25) is
// 191.
uint8_t Mix(uint8_t a, uint8_t b, float t) { return uint8_t(std::lround(a + (float(b) - float(a)) * t)); }
// Adding 127 rounds to nearest, and 255 acts as exactly 1: 255 * 255 + 127 = 65152, which divides
// down to 255.
uint8_t Mul(uint8_t a, uint8_t b) { return uint8_t((int(a) * int(b) + 127) / 255); }

Color Tinted(Color c, Color tint, float alpha)
{
    return {Mul(c.r, tint.r), Mul(c.g, tint.g), Mul(c.b, tint.b),
            uint8_t(std::lround(std::clamp(float(Mul(c.a, tint.a)) * alpha, 0.0f, 255.0f)))};
}

void AddDot(std::vector<Vertex>& out, Vec2 centre, float diameter, Color c)
{
    if (c.a == 0 || diameter <= 0.5f) return;
    float r = diameter * 0.5f;
    Vertex q[6];
    DrawList::QuadVertices({centre.x - r, centre.y - r, diameter, diameter}, {0, 0, 1, 1}, c, q);
    out.insert(out.end(), q, q + 6);
}

} // namespace

ParticleSystem::ParticleSystem()
{
    raycastTarget = false;   // a celebration never swallows a tap
}

Texture* ParticleSystem::DotTexture()
{
    // Made once and kept for the process: tiny, never changed, shared by every burst of every
    // game; a renderer that goes away drops its upload through the texture registry.
    static Texture* dot = [] {
        const int size = 64;
        auto* t = new Texture(size, size);
        SDL_Surface* s = t->Pixels();
        // Without a surface to write, the texture is returned as it stands; the static above keeps
        // it, so the fill is not tried again.
        if (!s || SDL_LockSurface(s) != 0) return t;
        for (int y = 0; y < size; ++y) {
            auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
            for (int x = 0; x < size; ++x) {
                // Pixel centres mapped to -1..1: column 0 gives -0.984, column 63 gives 0.984. In
                // the corners the squared distance passes 1 and is capped there, which makes them
                // fully transparent and the square look round.
                float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
                float d2 = std::min(dx * dx + dy * dy, 1.0f);
                // Bright middle, long soft edge: reads as glow under plain alpha blending.
                float a = (1 - d2) * (1 - d2);
                uint8_t* p = row + 4 * x;
                p[0] = p[1] = p[2] = 255;
                p[3] = uint8_t(std::lround(a * 255));
            }
        }
        SDL_UnlockSurface(s);
        t->MarkChanged();
        return t;
    }();
    return dot;
}

void ParticleSystem::OnEnable()
{
    if (playOnEnable) Play();
}

void ParticleSystem::Play()
{
    const int count = std::clamp(burstCount, 0, kMaxParticles);
    float lifeA = Finite(lifetimeMin, 1), lifeB = Finite(lifetimeMax, 1);
    // Swapped limits are put in order (2 and 1 give 1..2), and the floor of 0.01 s keeps a
    // lifetime from being zero or negative.
    float lifeLo = std::max(0.01f, std::min(lifeA, lifeB)), lifeHi = std::max(lifeLo, std::max(lifeA, lifeB));
    float speedA = Finite(speedMin, 0), speedB = Finite(speedMax, 0);
    float radius = std::max(0.0f, Finite(emitRadius, 0));
    float inner = std::clamp(Finite(emitInner, 0), 0.0f, 1.0f);
    float spread = std::clamp(Finite(spreadDegrees, 360), 0.0f, 360.0f) * kTau / 360;
    float direction = Finite(directionDegrees, 0) * kTau / 360;
    Vec2 origin{Finite(emitOffset.x, 0), Finite(emitOffset.y, 0)};
    float wait = std::max(0.0f, Finite(delay, 0));

    particles.clear();
    particles.reserve(size_t(count));
    duration = 0;
    for (int i = 0; i < count; ++i) {
        Particle p;
        // A narrower cone is centred on the direction: 90 degrees with a spread of 60 launches
        // between 60 and 120.
        float angle = spread >= kTau ? Random::Range(0.0f, kTau) : direction + Random::Range(-0.5f, 0.5f) * spread;
        float speed = Random::Range(std::min(speedA, speedB), std::max(speedA, speedB));
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.offset = origin;
        if (radius > 0) {
            // The square root spreads the starts evenly over the area instead of crowding the
            // centre. With radius 100 and inner 0.5 the draw lies in 0.25..1, so r lies in
            // 50..100; a draw of 0.64 gives 80.
            float r = radius * std::sqrt(Random::Range(inner * inner, 1.0f)), a = Random::Range(0.0f, kTau);
            p.offset += Vec2{std::cos(a) * r, std::sin(a) * r};
        }
        p.lifetime = Random::Range(lifeLo, lifeHi);
        p.phase = Random::Range(0.0f, kTau);
        // No random number is drawn while the share is 0, and the same goes for stagger and the
        // emit radius. Turning one of them on, or reordering these draws, changes what a seeded
        // run produces.
        p.accent = accentShare > 0 && Random::Range(0.0f, 1.0f) < accentShare;
        if (stagger > 0) p.start = Random::Range(0.0f, std::min(Finite(stagger, 0), 60.0f));
        duration = std::max(duration, p.start + p.lifetime);
        particles.push_back(p);
    }
    // During the delay this lies in the future, so Age is negative: no particle is alive yet, and
    // Update sees an age below duration and waits.
    startTime = Time::Now() + wait;
    waiting = wait;
    playing = true;
}

// Ends the burst without destroying the object, since Update returns early once playing is false.
void ParticleSystem::Stop()
{
    particles.clear();
    playing = false;
}

// The subtraction is done in double and narrowed afterwards, so a large clock value does not cost
// the age its precision.
float ParticleSystem::Age() const { return float(Time::Now() - startTime); }

size_t ParticleSystem::AliveCount() const
{
    if (!playing) return 0;
    float age = Age();
    size_t n = 0;
    for (const Particle& p : particles) n += age >= p.start && age < p.start + p.lifetime ? 1 : 0;
    return n;
}

bool ParticleSystem::OthersPlaying() const
{
    for (const auto& c : Object().Components()) {
        auto* other = dynamic_cast<const ParticleSystem*>(c.get());
        if (other && other != this && other->playing) return true;
    }
    return false;
}

void ParticleSystem::Update()
{
    if (!playing) return;
    if (Age() < duration) {
        GetScene().KeepAwake();
        return;
    }
    // Cleared before the check below, so when two systems on one object finish in the same frame,
    // the first finds the other still playing and leaves the object to it.
    playing = false;
    particles.clear();
    if (destroyWhenDone && !OthersPlaying()) GetScene().Destroy(&Object());
}

// Gravity, drag, sizes and colours are read from the fields at this moment, so changing one
// mid-burst reshapes the whole flight, while the values rolled in Play stay.
ParticleSystem::ParticleState ParticleSystem::StateAt(const Particle& p, float age) const
{
    ParticleState s;
    age -= p.start;
    if (age < 0 || age >= p.lifetime) return s;
    s.alive = true;
    // Linear drag in closed form: v(t) = v0·e^(-kt) + g/k·(1 - e^(-kt)).
    Vec2 g{0, Finite(gravity, 0)};
    float k = std::max(0.0f, Finite(drag, 0));
    Vec2 moved;
    // The integral of that velocity. With k = 1.5, a launch speed of 300 and age 1, e is 0.518 and
    // the launch part covers 155 px. Near zero drag the divisions by k break down, so the plain
    // ballistic formula takes over.
    if (k > 1e-4f) {
        float e = (1 - std::exp(-k * age)) / k;
        moved = p.velocity * e + g * ((age - e) / k);
    } else {
        moved = p.velocity * age + g * (0.5f * age * age);
    }
    s.position = p.offset + moved;

    float t = age / p.lifetime;
    s.size = std::max(0.0f, Lerp(Finite(startSize, 0), Finite(endSize, 0), t));
    Color from = p.accent ? accentStartColor : startColor;
    Color to = p.accent ? accentEndColor : endColor;
    // Colour moves evenly; alpha holds and then falls, so the burst stays bright until it fades.
    s.color = {Mix(from.r, to.r, t), Mix(from.g, to.g, t), Mix(from.b, to.b, t), Mix(from.a, to.a, t * t)};
    // Grows with t, so a particle does not twinkle at launch. The sine is moved into 0..1, which
    // keeps the factor below from going negative; at t = 0.5 with sparkle 1 the alpha is at most
    // halved.
    float twinkle = std::clamp(Finite(sparkle, 0), 0.0f, 1.0f) * t * (0.5f + 0.5f * std::sin(p.phase + age * 31.0f));
    s.color.a = uint8_t(std::lround(s.color.a * (1 - twinkle)));
    return s;
}

ParticleSystem::ParticleState ParticleSystem::Sample(size_t index) const
{
    if (!playing || index >= particles.size()) return {};
    ParticleState s = StateAt(particles[index], Age());
    s.position += Object().Transform().WorldPosition();
    return s;
}

void ParticleSystem::Draw(DrawList& out, const DrawContext& ctx)
{
    if (!playing || particles.empty()) return;
    Texture* dot = DotTexture();
    // Read at draw time rather than stored at launch, so a running burst moves along with its
    // object.
    const Vec2 pivot = Object().Transform().WorldPosition();
    const float age = Age();
    const int trail = std::clamp(trailLength, 0, 16);
    const float spacing = std::max(0.0f, Finite(trailSpacing, 0));
    const float halo = std::max(0.0f, Finite(glow, 0));
    const float haloAlpha = std::clamp(Finite(glowAlpha, 0), 0.0f, 1.0f);

    // Halos under trails under cores under hot centres, so every burst glows the same way.
    std::vector<Vertex> halos, trails, cores;
    for (const Particle& p : particles) {
        ParticleState s = StateAt(p, age);
        if (!s.alive) continue;
        Vec2 at = pivot + s.position;
        if (halo > 0) AddDot(halos, at, s.size * halo, Tinted(s.color, color, ctx.alpha * haloAlpha));
        for (int j = 1; j <= trail; ++j) {
            // A trail copy is the same particle at an earlier age. Once that age falls before its
            // launch, the older copies would too, so the loop stops.
            ParticleState ghost = StateAt(p, age - spacing * float(j));
            if (!ghost.alive) break;
            // Copies fade with distance from the core: a trail of 3 gets 0.41, 0.28 and 0.14 of
            // its opacity.
            float fade = 0.55f * (1 - float(j) / float(trail + 1));
            AddDot(trails, pivot + ghost.position, ghost.size * (1 - 0.12f * float(j)),
                   Tinted(s.color, color, ctx.alpha * fade));
        }
        Color core = Tinted(s.color, color, ctx.alpha);
        AddDot(cores, at, s.size, core);
        Color hot = {Mix(core.r, 255, 0.6f), Mix(core.g, 255, 0.6f), Mix(core.b, 255, 0.6f), core.a};
        AddDot(cores, at, s.size * 0.45f, hot);
    }
    // Joined into one list because the vertex order is the paint order.
    halos.insert(halos.end(), trails.begin(), trails.end());
    halos.insert(halos.end(), cores.begin(), cores.end());
    if (!halos.empty()) out.AddTriangles(dot, halos.data(), halos.size());
}

} // namespace engine
