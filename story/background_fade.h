#pragma once
// Background changes cross-fade: the story's background picture switches at once (so what the
// scene holds is the new picture from the cue's frame on), while a copy of the old picture on
// top of it fades out over `seconds`. The copy draws only while the fade runs, so the renderer
// redraws the whole screen for those frames and goes back to small dirty areas after.
#include <string>

#include "engine/core/component.h"

namespace engine {
class CanvasGroup;
class Image;
} // namespace engine

class BackgroundFade : public engine::Component {
public:
    engine::Image* background = nullptr;   // the picture the story shows
    engine::Image* previous = nullptr;     // on this object: the old picture while it fades
    engine::CanvasGroup* group = nullptr;  // on this object
    float seconds = 0.6f;                  // game time of a whole cross-fade

    // Shows `picture` as the background; a different picture than the current one fades in.
    void Show(const std::string& picture);
    // Ends a running fade at once (the title reset, a test that wants the plain picture).
    void Finish();
    bool Fading() const;

    void Update() override;
};
