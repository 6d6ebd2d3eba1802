#pragma once
// The open/close fade of the story's two overlays. The overlay's Animator holds the flag
// "isFadeOutClose" and two states, "closed" and "open"; this component follows the state
// by taking the overlay's CanvasGroup alpha to 1 (closed) or 0 (open) over `seconds`.
// Closed, the overlay swallows taps so nothing under it can be pressed.
#include <memory>

#include "engine/core/component.h"

namespace engine {
class Animator;
class CanvasGroup;
struct AnimatorController;
} // namespace engine

class FadeOverlay : public engine::Component {
public:
    engine::Animator* animator = nullptr;
    engine::CanvasGroup* group = nullptr;
    float seconds = 0.4f;   // game time for a full open or close

    void Update() override;

    // The controller both overlays share (bool isFadeOutClose; states open, closed).
    static std::shared_ptr<const engine::AnimatorController> Controller();
};
