#pragma once
// A character shown again (after a lesson panel or a quiz hid it) fades in over `seconds`
// instead of popping onto the stage. The first enable, at scene build, shows it at once.
#include "engine/core/component.h"

namespace engine {
class CanvasGroup;
}

class StageEntrance : public engine::Component {
public:
    engine::CanvasGroup* group = nullptr;   // on the character's object
    float seconds = 0.35f;

    void OnEnable() override;

private:
    bool built = false;
};
