/*
 * Builds the four reading rows and keeps their buttons in step with the story's settings. A click
 * runs Choose, which changes ReadingControls and repaints nothing; the next Update compares each
 * button's value with Current and changes the faces that differ. The row number ties it together:
 * the table in BuildReadingOptionRows and the switches in Current and Choose must keep the same
 * order.
 */
#include "sound/reading_options.h"

#include <string>

#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_builder.h"
#include "game/palette.h"
#include "game/expect.h"
#include "story/game_manager.h"
#include "story/reading_controls.h"

using namespace engine;
using namespace game::palette;

namespace {

// Also null when the GameManager has no reading controls, so both callers check the result.
ReadingControls* Controls()
{
    GameManager* gm = GameManager::ins;
    HS_EXPECT_OR(gm, nullptr, "no GameManager: BuildStoryScene must run before BuildSoundScene");
    return gm->readingControls;
}

void ShowChosen(Button* b, bool chosen)
{
    if (!b) return;
    const std::string normal = chosen ? "ui/button.svg" : "ui/button_paper.svg";
    // The picture path doubles as the remembered state. Update calls this for each choice every
    // frame, and this return limits RefreshLook to real changes.
    if (b->normalPicture == normal) return;
    b->normalPicture = normal;
    b->pressedPicture = chosen ? "ui/button_pressed.svg" : "ui/button_paper_pressed.svg";
    b->RefreshLook();
    if (auto* caption = b->Object().GetComponentInChildren<Label>()) caption->color = chosen ? Color::White() : kInk;
}

struct Row {
    const char* name;
    std::vector<std::pair<const char*, int>> options;
};

} // namespace

int ReadingOptions::Current(int row)
{
    ReadingControls* rc = Controls();
    // -1 matches no on/off or size choice, so without controls those rows show nothing as chosen.
    if (!rc) return -1;
    const StorySettings& s = rc->settings;
    switch (row) {
    case 0: return int(s.textSpeed);
    case 1: return s.autoAdvance ? 1 : 0;
    case 2: return s.skipReadLines ? 1 : 0;
    default: return s.textSize;
    }
}

void ReadingOptions::Choose(int row, int value)
{
    ReadingControls* rc = Controls();
    if (!rc) return;
    switch (row) {
    case 0: rc->SetTextSpeed(TextSpeed(value)); break;
    case 1:
        // The controls offer only a toggle, so it is called just when the setting differs:
        // pressing "on" (value 1) while auto-advance already runs leaves it running.
        if (rc->settings.autoAdvance != (value == 1)) rc->ToggleAutoAdvance();
        break;
    case 2:
        if (rc->settings.skipReadLines != (value == 1)) rc->ToggleSkip();
        break;
    default: rc->SetTextSize(value); break;
    }
}

void ReadingOptions::Update()
{
    for (const Choice& c : choices) ShowChosen(c.button, Current(c.row) == c.value);
}

ReadingOptions* BuildReadingOptionRows(SceneObject* panel, float y, float rowPitch)
{
    static const ButtonSkin paper{"ui/button_paper.svg", "ui/button_paper_pressed.svg", "ui/button_disabled.svg", 28, 8};
    // Each choice pairs its caption with the number Current must return for it. A stored size
    // outside 100, 115 and 130 would leave the size row with no chosen button.
    const Row rows[] = {
        {"글자 속도", {{"즉시", int(TextSpeed::instant)}, {"빠르게", int(TextSpeed::fast)},
                       {"보통", int(TextSpeed::normal)}, {"느리게", int(TextSpeed::slow)}}},
        {"자동 진행", {{"끄기", 0}, {"켜기", 1}}},
        {"건너뛰기", {{"끄기", 0}, {"읽은 대사", 1}}},
        {"글자 크기", {{"100%", 100}, {"115%", 115}, {"130%", 130}}},
    };
    auto* options = panel->AddComponent<ReadingOptions>();
    const char* names[] = {"TextSpeed", "AutoAdvance", "SkipRead", "TextSize"};
    // Lined up with the volume rows: names where theirs stand, choices from the "−" button to
    // the percentage's right edge.
    constexpr float kRowX = 60, kNameX = 116, kChoicesX = 300, kChoicesW = 700, kGap = 20, kH = 84;
    for (int r = 0; r < 4; ++r) {
        SceneObject* row = panel->AddChild(names[r]);
        row->Transform().TopLeft(kRowX, y + float(r) * rowPitch, 1000, kH);
        Label* title = AddLabel(row, "Name", rows[r].name, 40, kInk, TextAnchor::MiddleLeft);
        title->bold = true;
        title->Object().Transform().TopLeft(kNameX, 0, kChoicesX - kNameX, kH);
        // Four choices fill the width; fewer keep the same width each, from the left.
        const float w = (kChoicesW - 3 * kGap) / 4;
        // With w = (700 - 3 * 20) / 4 = 160, four choices start at 300, 480, 660 and 840, the last
        // ending at the row's right edge, 1000. A two-choice row ends at 640.
        float x = kChoicesX;
        for (const auto& [caption, value] : rows[r].options) {
            // Copies for the lambda, which runs long after the loop: r changes with each pass, and
            // a structured binding such as value cannot be captured before C++20.
            const int rowIndex = r, v = value;
            Button* b = AddSkinnedButton(row, std::string("Choice") + std::to_string(value), caption, 34, paper, 0,
                                         [rowIndex, v] { ReadingOptions::Choose(rowIndex, v); });
            b->Object().Transform().TopLeft(x, 0, w, kH);
            if (auto* l = b->Object().GetComponentInChildren<Label>()) l->color = kInk;
            // The same path ShowChosen uses for an unchosen button, so the first Update repaints
            // only the chosen ones.
            b->normalPicture = paper.normal;
            options->choices.push_back({b, r, value});
            x += w + kGap;
        }
    }
    return options;
}
