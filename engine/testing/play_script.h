#pragma once
// The play-file language read into steps, with nothing run: a file with a bad line fails
// before its first step, naming the file and line. The runner (play_file.h) plays the steps.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/platform/input.h"

namespace engine::testing {

struct PlayStep {
    enum class Kind { tap, touch, escape, key, hold, release, wheel, drag, type, wait, until, shown, hidden, unseen, shot,
                      date, focused, clip };
    Kind kind = Kind::wait;
    int line = 0;           // the file's line, from 1
    std::string arg;        // path, text or shot name
    std::string clip;       // clip: the clip the rig on `arg` must show
    bool atPoint = false;   // touch: at `point` rather than the centre
    Vec2 point{}, to{};     // touch's point; drag from `point` to `to`
    Key key = Key::Enter;   // key, hold, release
    double amount = 0;      // wait: seconds; wheel: steps up
    int day = 0;            // date: the Calendar day
};

struct PlayScript {
    bool ok = true;
    std::string message;   // "name:line: what is wrong" when not ok
    std::vector<PlayStep> steps;
};

PlayScript ParsePlayText(const std::string& name, const std::string& text);

} // namespace engine::testing
