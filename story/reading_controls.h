#pragma once
// The reader's comforts around the story's text panels: the backlog of lines shown, the text
// speed, auto-advance, skipping of lines read before, Enter and Space as a touch, and the text
// size. Lives on the story engine's object; the story engine tells it of every line it
// presents and asks it, each frame it could go on, whether the story should move on without a
// touch. Settings come from the store (StorySettings); with none stored the story plays as it
// always has.
//
// Skipping (the skip button or the option, or Ctrl held) moves on at once from a line read in
// an earlier visit, typed at once and with short moves; it stops at a line not read before and
// at a line that opens a lesson panel, and never acts on lessons or quizzes: only a touch, a
// key or auto-advance moves on from there.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/task.h"
#include "story/backlog.h"
#include "story/seen_lines.h"
#include "story/story_settings.h"

namespace engine {
class Button;
class CanvasGroup;
class Label;
class SceneObject;
} // namespace engine

class BacklogView;
class GameManager;

class ReadingControls : public engine::Component {
public:
    // One text panel's parts that follow the text size, and its buttons.
    struct Panel {
        engine::SceneObject* panel = nullptr;
        engine::Label* text = nullptr;
        engine::SceneObject* plate = nullptr;
        engine::Label* name = nullptr;
        engine::Label* sub = nullptr;
        engine::Button* backlogButton = nullptr;
        engine::Button* autoButton = nullptr;
        engine::Button* skipButton = nullptr;
        engine::CanvasGroup* group = nullptr;   // out of sight while empty under a quiz window
    };

    GameManager* gm = nullptr;
    BacklogView* backlogView = nullptr;
    std::vector<Panel> panels;
    StorySettings settings;
    Backlog backlog;
    SeenLines seen;

    // Text panel sizes at 100 %; larger text grows a panel upward (its bottom stays).
    static constexpr float kPanelHeight = 300;
    static constexpr float kTextTop = 58, kTextBottom = 24, kTextSide = 56;
    static constexpr int kFontSize = 44;
    static constexpr float kLinePitch = 64;
    // Lines the story text may take in the normal panel at a larger size (checked over every
    // script); at 100 % the panel keeps the height it always had. The alternative panel stands
    // under lesson panels and keeps its height: a line too long for it at the chosen size is
    // shown there at the largest smaller size it fits (at the least kAltSmallestSize, which
    // four lines with readings fit).
    static constexpr int kPanelLines = 4;
    static constexpr int kAltSmallestSize = 88;
    // Text height the alternative panel holds at 100 %: to 16 px over its bottom edge.
    static constexpr float kAltTextRoom = kPanelHeight - kTextTop - 16;

    void Awake() override;
    void Start() override;
    void Update() override;

    // The story engine presents line `line` of `script` (fields as cut from it).
    void LinePresented(const std::string& script, int line, const std::vector<std::string>& fields);
    // Asked by the advance step while the story could go on: Enter or Space, a due auto-advance
    // or a skip. False while the backlog is open.
    bool AdvanceWanted();
    // Enter or Space went down as a touch would (not while a field takes text or the backlog is up).
    bool AdvanceKey() const;
    // The speed the typewriter uses for its next character.
    TextSpeed TypingSpeed() const;
    // Seconds a line's move takes (a skipped line moves quickly).
    float MoveSeconds() const;
    // Skipping is on: the option or button, or Ctrl held.
    bool SkipOn() const;

    void ToggleAutoAdvance();
    void ToggleSkip();
    void SetTextSpeed(TextSpeed speed);
    void SetTextSize(int percent);
    // A text is about to fill the panels (a line to type, one shown at once): each panel is
    // fitted to it — the normal one as tall as its lines need, the alternative one at the
    // largest size it holds the text at.
    void TextComing(const std::string& serifu);
    // A text written straight into the alternative panel, not typed as a story line (a
    // quiz's task): shown at the largest size it fits there, as a typed line is.
    void FitAltPanelText();

    void OpenBacklog();
    bool BacklogOpen() const;
    // Closes the backlog when it is open; true when it was (Escape takes that first).
    bool CloseBacklog();

    // Part of the title reset: the backlog empties and closes.
    void ResetForTitle();

    // Height of the normal panel at a text size: kPanelLines lines plus the panel's margins.
    static float PanelHeightFor(float scale);
    // As tall as `lines` lines need (never under its height at 100 %, never over kPanelLines).
    static float PanelHeightFor(float scale, size_t lines);
    // The text's top margin in a panel: larger text starts lower, under the larger plate and
    // the larger readings over its first line.
    static float TextTopFor(float scale);
    // Text height the alternative panel holds at a text size (its height stays).
    static float AltTextRoomFor(float scale);
    // The size, in percent, the alternative panel shows this story text at.
    int AltPanelSizeFor(const std::string& serifu);
    // Lines this story text takes in the normal panel at the chosen size.
    size_t NormalPanelLinesFor(const std::string& serifu);
    int AltPanelSize() const { return altPanelSize; }

private:
    bool StoryOnScreen() const;
    // Does nothing but wait: an idle frame loop sleeps until a task's wait ends, so the frame
    // in which an auto-advance falls due is run on time.
    engine::Task WakeAfter(float seconds);
    void ApplyTextSize();
    void RefreshButtons();

    bool lineRead = false;    // the line on screen was read in an earlier visit
    bool lineStops = false;   // it opens a lesson panel: a skip waits there
    size_t lineCharacters = 0;
    int altPanelSize = 100;   // percent, for the line on screen
    size_t normalLines = 0;   // lines the line on screen takes in the normal panel
    std::string lineSerifu;
    float readySeconds = 0;   // typed and waiting, counted only while the story could go on
    engine::TaskHandle autoWake;
    bool shownAuto = false, shownSkip = false, buttonsKnown = false;
};
