#pragma once
// Characters come and go with a move instead of a pop. On the character's object: shown again
// (after a lesson panel or a quiz hid it) it fades in over `enterSeconds`; switched off, its
// object is off at once (everything asking whether it is shown hears the same answer as
// before) while a stand-in on `leaving`, drawn from the same rig in the pose it had, slides
// `slide` pixels toward the nearer screen edge and fades out over `leaveSeconds`.
//
// Shown again where its stand-in is still leaving, the character takes its place: the stand-in
// goes and the fade-in starts from the stand-in's opacity, so nothing flickers. Shown somewhere
// else, the stand-in goes on leaving from where it was. The first enable, at scene build,
// shows the character at once.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class CanvasGroup;
class RigRenderer;
class SceneObject;
} // namespace engine

// Runs a leave on the stand-in's object (with its own RigRenderer and CanvasGroup).
class StageExit : public engine::Component {
public:
    engine::RigRenderer* rig = nullptr;     // on this object
    engine::CanvasGroup* group = nullptr;   // on this object
    float seconds = 0.45f;
    float slide = 90;                       // pixels toward the nearer edge

    // Starts leaving from `from` (canvas feet point) at `alpha`, playing `clip` from `clipTime`.
    void Leave(const engine::RigRenderer& who, engine::Vec2 from, float alpha);
    bool Leaving() const;
    engine::Vec2 From() const { return from; }
    // Ends the leave at once and returns the opacity it had reached.
    float Stop();
    // 0..1 of the way out.
    float Progress() const;

    void Update() override;

private:
    void Apply();
    engine::Vec2 from;
    float startAlpha = 1;
    float clipTime = 0;
    double startTime = 0;
};

class StagePresence : public engine::Component {
public:
    engine::CanvasGroup* group = nullptr;   // on the character's object
    StageExit* leaving = nullptr;           // the stand-in
    float enterSeconds = 0.35f;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool built = false;
    bool entering = false;
};
