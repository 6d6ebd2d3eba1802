#pragma once
// Characters come and go with a move instead of a pop. On the character's object: shown again
// (after a lesson panel or a quiz hid it) it fades in over `enterSeconds` while its drawing
// slides `enterSlide` px in from the nearer screen edge's side, easing to a stop on the object's
// point (the object itself stays where cues put it, so stage points hold); switched off, its
// object is off at once (everything asking whether it is shown hears the same answer as
// before) while a stand-in on `leaving`, drawn from the same rig, walks off toward the nearer
// screen edge in `seconds`, setting off slowly and fading out on the way (a fading rig is drawn
// as one picture, so no part shows through another).
//
// Shown again where its stand-in set off from, the character fades in there and the stand-in
// goes; shown somewhere else, the stand-in goes on leaving. The first enable, at scene build,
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
    static constexpr float kScreenWidth = 1920;

    engine::RigRenderer* rig = nullptr;     // on this object
    engine::CanvasGroup* group = nullptr;   // on this object
    float seconds = 0.6f;
    float margin = 260;                     // how far past the edge it ends (out of sight)

    // Starts leaving `who`'s rig from `from` (canvas feet point) at the opacity it had.
    void Leave(const engine::RigRenderer& who, engine::Vec2 from, float alpha);
    bool Leaving() const;
    engine::Vec2 From() const { return from; }
    // The feet x it is headed for: past the nearer edge.
    float Target() const;
    // Ends the leave at once.
    void Stop();
    // 0..1 of the way out.
    float Progress() const;

    void Update() override;

private:
    void Apply();
    engine::Vec2 from;
    float startAlpha = 1;
    double startTime = 0;
};

class StagePresence : public engine::Component {
public:
    engine::CanvasGroup* group = nullptr;   // on the character's object
    StageExit* leaving = nullptr;           // the stand-in
    float enterSeconds = 0.35f;
    float enterSlide = 60;                  // px the drawing comes from, toward the nearer edge

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    engine::RigRenderer* Rig();
    void EndEntrance();
    bool built = false;
    bool entering = false;
    float slideFrom = 0;                    // the drawing's x offset at the entrance's start
    engine::Vec2 leftFrom;                  // the object's point when it last left
};
