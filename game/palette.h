#pragma once

#include "engine/core/math.h"

// The art sheet's palette, for the scene builders that colour labels and tints in code.
namespace game::palette {

constexpr engine::Color kInk = engine::Color::Hex(0x3B3340);
constexpr engine::Color kPaper = engine::Color::Hex(0xFFF8EE);
constexpr engine::Color kRose = engine::Color::Hex(0xD9587A);
constexpr engine::Color kSky = engine::Color::Hex(0x9ED8F0);
constexpr engine::Color kLeaf = engine::Color::Hex(0x8CC97A);
constexpr engine::Color kTatami = engine::Color::Hex(0xCFD9A0);
// Secondary text: hints, captions, greyed choices.
constexpr engine::Color kMuted = engine::Color::Hex(0x8A7F8E);

} // namespace game::palette
