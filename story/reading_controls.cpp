#include "story/reading_controls.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/platform/input.h"
#include "engine/text/utf8.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/label.h"
#include "game/expect.h"
#include "game/hub.h"
#include "game/shown.h"
#include "story/backlog_view.h"
#include "story/game_manager.h"
#include "story/story_ruby.h"
#include "story/story_script.h"

using engine::Input;
using engine::Key;

namespace {

constexpr float kSkipMoveSeconds = 0.15f;
constexpr float kPlateRise = 44;

// Codepoints a player reads in a line: ruby markup out, the "|" breaks not counted.
size_t ShownCharacters(const std::string& serifu)
{
    size_t n = 0;
    for (char32_t c : engine::DecodeUtf8(SplitStoryRuby(serifu).text))
        if (c != U'|') ++n;
    return n;
}

// The button's look for an on/off state: the rose face when on, paper when off.
void ShowState(engine::Button* b, bool on)
{
    if (!b) return;
    b->normalPicture = on ? "ui/button.svg" : "ui/button_paper.svg";
    b->pressedPicture = on ? "ui/button_pressed.svg" : "ui/button_paper_pressed.svg";
    b->RefreshLook();
    if (auto* caption = b->Object().GetComponentInChildren<engine::Label>())
        caption->color = on ? engine::Color::White() : engine::Color::Hex(0x3B3340);
}

} // namespace

void ReadingControls::Awake() { settings = StorySettings::Load(); }

void ReadingControls::Start()
{
    ApplyTextSize();
    RefreshButtons();
}

bool ReadingControls::StoryOnScreen() const
{
    HS_EXPECT_OR(gm, false, "no GameManager: the reading controls are built by BuildReadingControls with it");
    if (gm->progress != GameManager::Progress::play) return false;
    if (game::Hub::Of(GetScene()).optionDialogOpen()) return false;
    for (const Panel& p : panels)
        if (game::OnScreen(p.panel)) return true;
    return false;
}

void ReadingControls::Update()
{
    if (!BacklogOpen() && StoryOnScreen() && (Input::WheelY() > 0 || Input::KeyDown(Key::PageUp))) OpenBacklog();
    RefreshButtons();
    // The reading buttons belong to the story: under a quiz window, the verb table or the final quiz (or on a
    // panel left empty) they only peek out from under the window and double its own skip
    // button. Under a quiz window the empty panel itself goes out of sight: a blank sheet
    // under the question.
    game::Hub& hub = game::Hub::Of(GetScene());
    const bool quiz = hub.quizOnScreen();
    const bool covered = quiz || hub.lessonWindowOnScreen();
    for (Panel& p : panels) {
        if (!p.text) continue;
        const bool empty = p.text->Text().empty();
        engine::SceneObject* bar = p.backlogButton ? p.backlogButton->Object().Parent() : nullptr;
        const bool wanted = !empty && !covered;
        if (bar && bar->ActiveSelf() != wanted) bar->SetActive(wanted);
        const float alpha = empty && quiz ? 0.0f : 1.0f;
        if (p.group && p.group->alpha != alpha) p.group->alpha = alpha;
    }
}

void ReadingControls::LinePresented(const std::string& script, int line, const std::vector<std::string>& fields)
{
    using F = StoryScript::Field;
    auto field = [&](int i) { return size_t(i) < fields.size() ? fields[size_t(i)] : std::string(); };
    lineRead = seen.Seen(script, line);
    seen.Mark(script, line);
    const std::string code = field(F::absoluteBackTitle);
    // Lines that open a lesson panel beside the story: the player should see them arrive.
    lineStops = code == "301" || code == "302" || code == "401";
    lineCharacters = ShownCharacters(field(F::serifu));
    readySeconds = 0;
    autoWake.Stop();
    if (!field(F::serifu).empty())
        backlog.Add(code.empty() ? std::string() : field(F::charaName), code.empty() ? std::string() : field(F::charaNameSub),
                    field(F::serifu));
}

bool ReadingControls::SkipOn() const { return settings.skipReadLines || Input::KeyHeld(Key::Ctrl); }

bool ReadingControls::AdvanceKey() const
{
    return !BacklogOpen() && !Input::TextInputWanted() && (Input::FreeKey(Key::Enter) || Input::FreeKey(Key::Space));
}

bool ReadingControls::AdvanceWanted()
{
    if (BacklogOpen()) return false;
    if (AdvanceKey()) return true;
    HS_EXPECT_OR(gm, false, "no GameManager: the reading controls are built by BuildReadingControls with it");
    if (gm->Typing()) return false;
    if (SkipOn() && lineRead && !lineStops) return true;
    if (!settings.autoAdvance) return false;
    readySeconds += engine::Time::Delta();
    const float due = AutoAdvanceSeconds(lineCharacters);
    // A frame's worth of slack: float sums of 1/60 must not miss the frame they reach it in.
    if (readySeconds + 1e-4f >= due) return true;
    if (!autoWake.Running()) autoWake = StartTask(WakeAfter(due - readySeconds));
    return false;
}

engine::Task ReadingControls::WakeAfter(float seconds) { co_await engine::WaitSeconds(seconds); }

TextSpeed ReadingControls::TypingSpeed() const
{
    if (SkipOn() && lineRead && !lineStops) return TextSpeed::instant;
    return settings.textSpeed;
}

float ReadingControls::MoveSeconds() const { return SkipOn() && lineRead && !lineStops ? kSkipMoveSeconds : 1.0f; }

void ReadingControls::ToggleAutoAdvance()
{
    settings.SetAutoAdvance(!settings.autoAdvance);
    readySeconds = 0;
    RefreshButtons();
}

void ReadingControls::ToggleSkip()
{
    settings.SetSkipReadLines(!settings.skipReadLines);
    RefreshButtons();
}

void ReadingControls::SetTextSpeed(TextSpeed speed) { settings.SetTextSpeed(speed); }

void ReadingControls::SetTextSize(int percent)
{
    settings.SetTextSize(percent);
    // The line on screen keeps its text: it re-wraps at once at the new size.
    std::string shown = panels.size() > 1 && panels[1].text ? panels[1].text->Text() : std::string();
    altPanelSize = AltPanelSizeFor(lineSerifu);
    if (panels.size() > 1 && panels[1].text) panels[1].text->SetText(shown);
    normalLines = NormalPanelLinesFor(lineSerifu);
    ApplyTextSize();
}

void ReadingControls::TextComing(const std::string& serifu)
{
    lineSerifu = serifu;
    altPanelSize = AltPanelSizeFor(serifu);
    normalLines = NormalPanelLinesFor(serifu);
    ApplyTextSize();
}

void ReadingControls::FitAltPanelText()
{
    if (panels.size() < 2 || !panels[1].text) return;
    const std::string shown = panels[1].text->Text();
    lineSerifu = shown;
    altPanelSize = AltPanelSizeFor(shown);
    panels[1].text->SetText(shown);   // the measuring wrote it without its markup
    ApplyTextSize();
}

void ReadingControls::OpenBacklog()
{
    if (backlogView) backlogView->Open();
}

bool ReadingControls::BacklogOpen() const { return backlogView && backlogView->IsOpen(); }

bool ReadingControls::CloseBacklog()
{
    if (!BacklogOpen()) return false;
    backlogView->Close();
    return true;
}

void ReadingControls::ResetForTitle()
{
    backlog.Clear();
    if (backlogView) backlogView->Close();
    lineRead = lineStops = false;
    readySeconds = 0;
    lineSerifu.clear();
}

float ReadingControls::TextTopFor(float scale) { return scale <= 1 ? kTextTop : std::round(kTextTop * scale); }

float ReadingControls::AltTextRoomFor(float scale) { return kPanelHeight - TextTopFor(scale) - 16; }

float ReadingControls::PanelHeightFor(float scale) { return PanelHeightFor(scale, kPanelLines); }

float ReadingControls::PanelHeightFor(float scale, size_t lines)
{
    if (scale <= 1) return kPanelHeight;
    const float pitch = std::round(kLinePitch * scale);
    lines = std::min(lines, size_t(kPanelLines));
    return std::max(kPanelHeight, TextTopFor(scale) + kTextBottom + float(lines) * pitch + 8);
}

size_t ReadingControls::NormalPanelLinesFor(const std::string& serifu)
{
    if (panels.empty() || !panels[0].text) return 0;
    engine::Label* label = panels[0].text;
    std::string text = SplitStoryRuby(serifu).text;
    for (char& c : text)
        if (c == '|') c = '\n';
    // Measured on the label itself at the chosen size, then given back what it showed.
    const std::string shown = label->Text();
    const float s = settings.TextScale();
    label->fontSize = int(std::lround(kFontSize * s));
    label->lineSpacing = std::round(kLinePitch * s);
    label->SetText(text);
    const size_t lines = label->LineCount();
    label->SetText(shown);
    return lines;
}

int ReadingControls::AltPanelSizeFor(const std::string& serifu)
{
    if (panels.size() < 2 || !panels[1].text) return 100;
    engine::Label* label = panels[1].text;
    std::string text = SplitStoryRuby(serifu).text;
    for (char& c : text)
        if (c == '|') c = '\n';
    // The chosen size and the ones under it, largest first, down to a last step below 100 %
    // for the few lines that would run into the panel's border even at 100 %.
    std::vector<int> sizes;
    for (auto it = StorySettings::kTextSizes.rbegin(); it != StorySettings::kTextSizes.rend(); ++it)
        if (*it <= settings.textSize) sizes.push_back(*it);
    sizes.push_back(kAltSmallestSize);
    // Measured on the label itself (the typing that follows writes it again).
    const float room = AltTextRoomFor(settings.TextScale());
    for (int size : sizes) {
        const float s = float(size) / 100.0f;
        label->fontSize = int(std::lround(kFontSize * s));
        label->lineSpacing = std::round(kLinePitch * s);
        label->SetText(text);
        if (float(label->LineCount()) * label->lineSpacing <= room) return size;
    }
    return kAltSmallestSize;
}

void ReadingControls::ApplyTextSize()
{
    const float s = settings.TextScale();
    for (Panel& p : panels) {
        const bool alternative = &p != &panels.front();
        const float textScale = alternative ? float(altPanelSize) / 100.0f : s;
        if (p.text) {
            p.text->fontSize = int(std::lround(kFontSize * textScale));
            p.text->lineSpacing = std::round(kLinePitch * textScale);
            p.text->Object().Transform().Stretch(kTextSide, TextTopFor(s), kTextSide, kTextBottom);
        }
        // Taller from the bottom edge up: the panel keeps its place on the screen's foot.
        // The normal panel grows only as far as the line on it needs: a short line at a large
        // size leaves it as low as ever, clear of a window standing over the stage.
        if (p.panel) p.panel->Transform().sizeDelta.y = alternative ? kPanelHeight : PanelHeightFor(s, normalLines);
        if (p.plate) {
            engine::RectTransform& t = p.plate->Transform();
            // Centred on the panel's top edge as at 100 %, but rising at most 44 px over it:
            // lesson panels end 44 px over the alternative panel, and the rest of a larger plate
            // goes down into the panel, still clear of the first line's readings.
            t.sizeDelta = {std::round(420 * s), std::round(72 * s)};
            t.anchoredPosition.y = -std::min(std::round(36 * s), kPlateRise);
        }
        if (p.name) p.name->fontSize = int(std::lround(40 * s));
        if (p.sub) p.sub->fontSize = int(std::lround(30 * s));
    }
    if (backlogView) backlogView->SetTextScale(s);
}

void ReadingControls::RefreshButtons()
{
    if (buttonsKnown && shownAuto == settings.autoAdvance && shownSkip == settings.skipReadLines) return;
    buttonsKnown = true;
    shownAuto = settings.autoAdvance;
    shownSkip = settings.skipReadLines;
    for (Panel& p : panels) {
        ShowState(p.autoButton, shownAuto);
        ShowState(p.skipButton, shownSkip);
    }
}
