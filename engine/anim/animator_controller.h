#pragma once
// What an Animator plays: its parameters, states (one clip each) and transitions, shared
// read-only by every animator that uses it. Built in code or read from a text file.
//
// Controllers in data/rigs/*.controller are text, one declaration a line; `#` starts a
// comment:
//   bool isMainTitle                          a flag, false at start
//   trigger wave                              a one-shot signal
//   state idle clip=idle loop length=2.0      clip defaults to the state's name; `loop`
//   state wave clip=wave once length=1.2        (the default) or `once`; length in seconds
//   transition * -> wave when wave            `*` is any state; conditions: `name` (a trigger,
//   transition walk -> idle when !walking       or a bool that is true), `!name` or
//   transition wave -> idle exit 1.2            `name=false` (a bool that is false); `exit S`
//                                               also needs S seconds in the state
//   default idle                              the state entered on enable (else the first)
// A bad line is reported as `data/rigs/x.controller:12: <what>` and skipped; the rest loads.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AnimatorCondition {
    std::string parameter;
    bool value = true;     // for a bool: the value it must have; ignored for a trigger
};

struct AnimatorTransition {
    std::string from;      // "" or "*" = any state
    std::string to;
    std::vector<AnimatorCondition> conditions;   // all must hold
    float exitTime = -1;   // >= 0: also needs StateTime() >= exitTime
};

struct AnimatorState {
    std::string name;
    std::string clip;
    bool loop = true;
    float length = 1;      // seconds
};

struct AnimatorController {
    std::vector<std::string> bools, triggers;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState;

    // Index into states, or -1.
    int FindState(std::string_view name) const;
};

// Reads a controller from text (format above); `source` names it in error lines.
std::shared_ptr<const AnimatorController> ParseAnimatorController(std::string_view text,
                                                                  std::string_view source);
// Loads "rigs/hiyori.controller" from data/; null (and one log line) when it cannot be read.
std::shared_ptr<const AnimatorController> LoadAnimatorController(std::string_view relative);

} // namespace engine
