#pragma once
// The animation controller: named parameters (bool flags and triggers) and a state machine
// over clips, without blending — a state change switches clips at once. The two character
// rigs and the fade overlays each carry an Animator; their players read CurrentStateInfo()
// and StateTime() to sample the clip, and StateChanges() to notice a re-entry.
//
// Each Update (once a frame, only while enabled) takes at most one transition: the first in
// list order, from the current state or from any state ("" or "*"), whose conditions all
// hold and whose exit time, if any, has passed. The triggers it used are consumed; a trigger
// no transition uses stays set until one does or it is reset. A transition from any state
// into the current state re-enters it only when a trigger caused it, so a flag that stays on
// does not restart its clip every frame. On enable the animator enters the default state;
// parameters keep their values across disable and enable (a trigger set while disabled is
// taken after re-enabling). An unknown parameter name logs one line per name, then is
// ignored.
//
// The controller it plays and its text format are in animator_controller.h.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/anim/animator_controller.h"
#include "engine/core/component.h"

namespace engine {

class Animator : public Component {
public:
    std::shared_ptr<const AnimatorController> controller;

    void SetBool(std::string_view name, bool value);
    // A trigger reads as true while it is set and not yet consumed.
    bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool HasParameter(std::string_view name) const;

    // "" when the controller has no states.
    const std::string& CurrentState() const;
    const AnimatorState* CurrentStateInfo() const;
    // Seconds of game time in the current state.
    float StateTime() const { return static_cast<float>(stateTime); }
    // StateTime / length: wraps into [0, 1) when the state loops, stops at 1 when it does not.
    float NormalizedTime() const;
    // Entries into a state so far, the first one on enable included; grows on a re-entry.
    int StateChanges() const { return stateChanges; }

    void OnEnable() override;
    void Update() override;
    // The next frame while a transition's conditions hold (a trigger set after this frame's
    // Update), else the moment the earliest exit time whose conditions hold is reached.
    double NextWake() const override;

private:
    // Follows a change of `controller`; true when that entered the default state.
    bool Bind();
    void Enter(int state);
    void Evaluate();
    bool Holds(const AnimatorCondition& c, bool& usedTrigger);
    void Warn(std::string_view name, std::string_view what) const;

    std::shared_ptr<const AnimatorController> bound;   // kept alive: no address reuse
    std::map<std::string, bool, std::less<>> bools;
    std::map<std::string, bool, std::less<>> triggers;
    int state = -1;
    double stateTime = 0;
    uint64_t enteredFrame = 0;
    int stateChanges = 0;
    mutable std::set<std::string, std::less<>> warned;
};

} // namespace engine
