#pragma once
// The one seedable random generator of the running game (a part of its Context, so a game
// or test seeded alike draws alike whatever ran before it). Tests seed it to make quizzes
// repeatable.
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    static void Seed(uint64_t seed);
    // Uniform integer in [min, max); returns min when the range is empty.
    static int Range(int min, int max);
    // Uniform float in [min, max] (both ends included).
    static float Range(float min, float max);

private:
    static std::mt19937_64& Engine();
};

} // namespace engine
