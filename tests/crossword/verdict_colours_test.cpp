// The crossword's two verdict colours stay apart for a deuteranope (the commonest colour
// vision deficiency): Machado, Oliveira and Fernandes' (2009) full-severity deuteranopia matrix
// on linear sRGB, then the CIE 1976 colour difference in L*a*b* (D65).
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "app/game_scene.h"
#include "crossword/word_puzzle_manager.h"
#include "engine/testing/harness.h"

namespace {

using Vec3 = std::array<double, 3>;

double Linear(uint8_t c)
{
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

Vec3 Deuteranope(const engine::Color& c)
{
    static const double m[3][3] = {{0.367322, 0.860646, -0.227968},
                                   {0.280085, 0.672501, 0.047413},
                                   {-0.011820, 0.042940, 0.968881}};
    const Vec3 l{Linear(c.r), Linear(c.g), Linear(c.b)};
    Vec3 out{};
    for (int i = 0; i < 3; ++i) out[size_t(i)] = std::clamp(m[i][0] * l[0] + m[i][1] * l[1] + m[i][2] * l[2], 0.0, 1.0);
    return out;
}

Vec3 Seen(const engine::Color& c) { return {Linear(c.r), Linear(c.g), Linear(c.b)}; }

Vec3 Lab(const Vec3& l)
{
    const double x = (0.4124564 * l[0] + 0.3575761 * l[1] + 0.1804375 * l[2]) / 0.95047;
    const double y = 0.2126729 * l[0] + 0.7151522 * l[1] + 0.0721750 * l[2];
    const double z = (0.0193339 * l[0] + 0.1191920 * l[1] + 0.9503041 * l[2]) / 1.08883;
    auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double DeltaE(const Vec3& a, const Vec3& b)
{
    const Vec3 p = Lab(a), q = Lab(b);
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

TEST(VerdictColours, StayApartUnderDeuteranopia)
{
    engine::testing::Harness game;
    game.Boot(BuildGameScene);
    ASSERT_NE(WordPuzzleManager::ins, nullptr);
    const WordPuzzleManager& w = *WordPuzzleManager::ins;
    ASSERT_GE(w.correctColor.size(), 2u);
    // The revealed letters: strong colours, so they must stay far apart (they are about 108).
    const double letters = DeltaE(Deuteranope(w.correctColor[0]), Deuteranope(w.correctColor[1]));
    EXPECT_GT(letters, 40) << "letter colours under deuteranopia";
    EXPECT_GT(DeltaE(Seen(w.correctColor[0]), Seen(w.correctColor[1])), 40);
    // The pale cell tints behind them (about 18): a clear step, as between two paper shades.
    const double tints = DeltaE(Deuteranope(w.look.verdictTint[0]), Deuteranope(w.look.verdictTint[1]));
    EXPECT_GT(tints, 10) << "cell tints under deuteranopia";
    std::printf("deuteranopia dE76: letters %.1f, cell tints %.1f\n", letters, tints);
}

} // namespace
