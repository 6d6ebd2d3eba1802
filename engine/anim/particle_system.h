#pragma once
// A burst of soft glowing dots around the object's pivot: fireworks, sparkles. All particles
// leave at once when the system plays (on enable, or Play), fly out under drag and gravity,
// shrink and fade from the start colour to the end colour, and die at the end of their
// lifetime. When the last one is dead the system destroys its own object (destroyWhenDone),
// unless another ParticleSystem on that object is still playing — that one does it later.
//
// Motion is evaluated in closed form from the game clock (Time::Now), not stepped, so it is
// the same at any frame rate and Draw only reads. The burst is drawn from engine::Random, so a
// seeded run is repeatable. Units: canvas pixels, seconds; y grows downwards.
#include <cstddef>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/graphic.h"

namespace engine {

class Texture;

class ParticleSystem : public Graphic {
public:
    int burstCount = 40;
    float lifetimeMin = 1.0f, lifetimeMax = 1.5f;   // seconds, drawn per particle
    float speedMin = 150, speedMax = 450;           // launch speed, px/s
    float emitRadius = 0;                           // particles start spread within this circle
    float emitInner = 0;                            // 0..1: share of emitRadius they start beyond (a ring)
    Vec2 emitOffset{0, 0};                          // where that circle's centre is from the pivot
    float directionDegrees = 0;                     // launch direction (0: right, 90: down)...
    float spreadDegrees = 360;                      // ...and the width of the cone around it
    float delay = 0;                                // seconds after Play before the particles leave
    float stagger = 0;                              // each leaves up to this much later again
    float gravity = 400;                            // px/s², downwards
    float drag = 1.5f;                              // 1/s: velocity decays as e^(-drag·t)
    float startSize = 20, endSize = 6;              // core diameter in px
    Color startColor = Color::White();
    Color endColor = {255, 255, 255, 0};            // alpha 0: fades out
    // A share (0..1) of the particles use the accent colours: sparks of a second hue.
    float accentShare = 0;
    Color accentStartColor = Color::White();
    Color accentEndColor = {255, 255, 255, 0};
    float glow = 2.5f;        // halo diameter as a multiple of the core (0: no halo)
    float glowAlpha = 0.35f;  // halo opacity against the core's
    int trailLength = 0;      // fading copies drawn behind each particle
    float trailSpacing = 0.03f;   // seconds of flight between two copies
    float sparkle = 0;        // 0..1: how strongly particles twinkle as they fade
    bool playOnEnable = true;
    bool destroyWhenDone = true;

    ParticleSystem();

    // Starts a new burst from now (the old one is dropped).
    void Play();
    void Stop();
    bool IsPlaying() const { return playing; }
    size_t ParticleCount() const { return particles.size(); }
    size_t AliveCount() const;
    // The delay and the longest lifetime of the current burst: it is over this long after it started.
    float Duration() const { return waiting + duration; }

    // One particle as it is drawn now.
    struct ParticleState {
        Vec2 position;    // canvas pixels
        float size = 0;   // core diameter
        Color color;      // before the graphic's tint and the canvas-group alpha
        bool alive = false;
    };
    ParticleState Sample(size_t index) const;

    void OnEnable() override;
    void Update() override;
    void Draw(DrawList& out, const DrawContext& ctx) override;

    // The soft round dot every particle is drawn with: white, alpha falling off to the rim.
    static Texture* DotTexture();

private:
    struct Particle {
        Vec2 offset;     // start, relative to the pivot
        Vec2 velocity;   // px/s at launch
        float lifetime = 1;
        float phase = 0; // twinkle phase
        float start = 0; // seconds after the burst's start it leaves (stagger)
        bool accent = false;
    };
    ParticleState StateAt(const Particle& p, float age) const;
    float Age() const;
    bool OthersPlaying() const;

    std::vector<Particle> particles;
    double startTime = 0;    // when the particles leave (Play's time plus the delay)
    float duration = 0;      // until the last particle is gone, from startTime
    float waiting = 0;       // the delay the burst was played with
    bool playing = false;
};

} // namespace engine
