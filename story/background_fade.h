#pragma once
// Background changes cross-fade: the story's background picture switches at once (so what the
// scene holds is the new picture from the cue's frame on), while a copy of the old picture on
// top of it fades out over `seconds`. The copy draws only while the fade runs, so the renderer
// redraws the whole screen for those frames and goes back to small dirty areas after.
//
// A cue that comes while a fade runs keeps what is on screen: the fading copies move up one
// layer (each keeping its opacity) and the picture just replaced goes under them at full
// opacity, so the frame of the cue looks exactly like the one before it and every picture goes
// on fading from where it was. With every layer in use, either the topmost (oldest, faintest)
// copy is dropped or, when cues come so fast that the copies still hide it, the picture under
// them is swapped for the new one: whichever shows less.
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class CanvasGroup;
class Image;
} // namespace engine

class BackgroundFade : public engine::Component {
public:
    struct Layer {
        engine::Image* picture = nullptr;
        engine::CanvasGroup* group = nullptr;
    };

    engine::Image* background = nullptr;   // the picture the story shows
    engine::Image* previous = nullptr;     // on this object: the picture replaced last while it fades
    engine::CanvasGroup* group = nullptr;  // on this object
    // Drawn above this object in this order, each on its own object: older pictures still fading.
    std::vector<Layer> older;
    float seconds = 0.6f;                  // game time of a whole cross-fade

    // Shows `picture` as the background; a different picture than the current one fades in.
    void Show(const std::string& picture);
    // Ends a running fade at once (the title reset, a test that wants the plain picture).
    void Finish();
    bool Fading() const;
    // Pictures still fading over the background (0 when none).
    int FadingLayers() const;

    void Update() override;

private:
    // previous/group first, then `older`.
    std::vector<Layer> Layers() const;
};
