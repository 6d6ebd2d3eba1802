#pragma once
// Whole chapters and quiz replays played headless on a booted game scene, from the title back
// to the title, by the taps a player makes. Shared by the playthrough bench and the soak.
#include <string>

#include "engine/testing/harness.h"

namespace bench {

struct Run {
    engine::testing::Harness& game;
    long frames = 0;
    // Chapter one's row panel walks every row of the kana table before its usual three steps,
    // so each play shows every kana the lesson has, not only the rows after where the last
    // play left it (the panel keeps its place across plays).
    bool everyKanaRow = false;
    void Step(int n = 1);
    void WaitOpen();
    void Tap(const std::string& path);
    void Touch();
    // From the title through the chapter select and the start overlay to the chapter's first line.
    void OpenChapter(const std::string& entry);
    // From the title through the chapter select to a quiz replay's first line.
    void OpenReplay(const std::string& panel);
    // Touches line after line while `more` holds (at most 90 lines).
    template <class Pred>
    void ReadWhileTrue(Pred more)
    {
        for (int lines = 0; more() && lines < 90; ++lines) {
            WaitOpen();
            Touch();
            Step(2);
        }
    }
    // Runs until the game is back at the title (at most 20 s of game time), then 2 s more.
    void BackAtTitle();
};

// Each returns false (after a line on stderr) when the run did not get back to a clean title.
bool PlayChapterOne(Run& r);
bool PlayChapterTwo(Run& r);
bool PlayChapterThree(Run& r);
bool PlayChapterFour(Run& r);
bool ReplayChapterOne(Run& r);
bool ReplayChapterTwo(Run& r);
bool ReplayChapterThree(Run& r);
bool ReplayChapterFour(Run& r);

} // namespace bench
