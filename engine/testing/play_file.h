#pragma once
// Play files: a few lines that drive the game headless and take screenshots.
//   tap PATH          tap an object by scene path (fails when hidden, missing or covered)
//   touch [X Y]       touch a canvas point (the centre by default)
//   key escape        press Escape / the back key; key enter, space, pageup, pagedown, up, down,
//                     left, right, home, end, tab, ctrl, 1-4 press that key
//   hold KEY, release KEY   hold a key down across frames (hold ctrl), then let it go
//   wheel STEPS       turn the mouse wheel (positive up)
//   drag X1 Y1 X2 Y2  press at one canvas point, move to the other over 10 frames, release
//   date YYYY-MM-DD   the calendar's today from here on (review schedules)
//   focused PATH      fails unless the keyboard focus (its ring shown) is on that object
//   type TEXT         type text into the focused field
//   wait SECONDS      run that much game time
//   until TEXT        run until a shown label contains TEXT (fails after 60 s of game time)
//   shot NAME         write DIR/NAME.png
//   shown PATH / hidden PATH   the object is (not) shown now
//   unseen TEXT       no shown label contains TEXT
//   clip PATH NAME    the character rig on that shown object shows clip NAME now
// Blank lines and lines starting with # are skipped. Any failure names the file and line; a
// line that is no step fails the file before anything runs (play_script.h reads them).
#include <string>

namespace engine::testing {

class Harness;

struct PlayResult {
    bool ok = true;
    std::string message;   // "file:line: what went wrong" when not ok
    int shots = 0;
};

PlayResult RunPlayFile(Harness& game, const std::string& playFile, const std::string& shotsDir);
// Same, from text already read (tests); name is used in messages.
PlayResult RunPlayText(Harness& game, const std::string& name, const std::string& text, const std::string& shotsDir);

} // namespace engine::testing
