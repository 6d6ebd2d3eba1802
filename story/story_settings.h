#pragma once
// The player's reading settings, read from the store on start and written there at each change
// (keys in game/game_state.h). With none stored the story reads as it always has: normal
// speed, no auto-advance, no skipping, text at 100 %. A stored value out of range is logged
// with its key and the default is used.
#include <array>
#include <optional>

#include "story/text_speed.h"

struct StorySettings {
    TextSpeed textSpeed = TextSpeed::normal;
    bool autoAdvance = false;
    bool skipReadLines = false;
    int textSize = 100;   // percent, one of kTextSizes

    static constexpr std::array<int, 3> kTextSizes{100, 115, 130};

    static StorySettings Load();
    // Each writes its own key.
    void SetTextSpeed(TextSpeed speed);
    void SetAutoAdvance(bool on);
    void SetSkipReadLines(bool on);
    void SetTextSize(int percent);   // a size not in kTextSizes is refused (logged)
    float TextScale() const { return float(textSize) / 100.0f; }
};
