#include "engine/core/random.h"

#include "engine/core/context.h"

namespace engine {

namespace {
struct Generator {
    std::mt19937_64 engine{std::random_device{}()};
};
} // namespace

std::mt19937_64& Random::Engine() { return Context::Current().Get<Generator>().engine; }

void Random::Seed(uint64_t seed) { Engine().seed(seed); }

int Random::Range(int min, int max)
{
    if (max <= min) return min;
    // 64-bit span so [INT_MIN, INT_MAX) does not overflow.
    uint64_t span = uint64_t(int64_t(max) - int64_t(min));
    std::uniform_int_distribution<uint64_t> d(0, span - 1);
    return int(int64_t(min) + int64_t(d(Engine())));
}

float Random::Range(float min, float max)
{
    if (max <= min) return min;
    // Closed range: draw in [0, 2^24] and scale, so max itself can come out.
    std::uniform_int_distribution<uint32_t> d(0, 1u << 24);
    float t = float(d(Engine())) / float(1u << 24);
    return min + (max - min) * t;
}

} // namespace engine
