#pragma once
// A character talks while a line of theirs types: on the character's object, each frame it
// sets the rig's `talking` (the mouth moves over whatever the body plays) while the story
// types a line whose name plate is `speaker`, and clears it the frame the typing ends, at any
// typing speed. A line that also cues "talk" keeps the body in the talk clip for as long as it
// types (the clip would otherwise end after one cycle) and ends it when the line is typed.
#include <string>

#include "engine/core/component.h"

namespace engine {
class Animator;
class RigRenderer;
} // namespace engine

class GameManager;

class StageTalk : public engine::Component {
public:
    GameManager* story = nullptr;
    engine::Animator* animator = nullptr;    // on this object
    engine::RigRenderer* rig = nullptr;      // on this object
    std::string speaker;                     // the plate's name: "히요리"

    void Update() override;
    void OnDisable() override;

private:
    int line = -1;            // the story's line serial seen last
    bool cuedTalk = false;    // this line put the body into the talk clip
    bool checked = false;     // the cue has been looked at for this line
};
