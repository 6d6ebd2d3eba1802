#include "story/reading_scene.h"

#include <string>

#include "effects/ruby_text.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_builder.h"
#include "game/palette.h"
#include "story/backlog_view.h"
#include "story/game_manager.h"
#include "story/passage_tint.h"
#include "story/reading_controls.h"

using namespace engine;
using namespace game::palette;

namespace {

const ButtonSkin kPaper{"ui/button_paper.svg", "ui/button_paper_pressed.svg", "ui/button_disabled.svg", 24, 8};
const ButtonSkin kRoseSkin{"ui/button.svg", "ui/button_pressed.svg", "ui/button_disabled.svg", 24, 8};

Button* AddPanelButton(SceneObject* bar, const char* name, const char* caption, float x, float w,
                       std::function<void()> onClick)
{
    Button* b = AddSkinnedButton(bar, name, caption, 30, kPaper, 0, std::move(onClick));
    b->Object().Transform().TopLeft(x, 0, w, 64);
    if (Label* l = b->Object().GetComponentInChildren<Label>()) l->color = kInk;
    return b;
}

// The three buttons on a text panel's top edge, at its right end (the name plate is at the left).
void AddPanelButtons(ReadingControls& rc, ReadingControls::Panel& p)
{
    SceneObject* bar = p.panel->AddChild("ReadingButtons");
    constexpr float kW[] = {132, 132, 176}, kGap = 14;
    const float w = kW[0] + kW[1] + kW[2] + 2 * kGap;
    bar->Transform().Place({1, 0}, {-40, -32}, {w, 64});
    bar->Transform().pivot = {1, 0};
    ReadingControls* controls = &rc;
    p.backlogButton = AddPanelButton(bar, "Backlog", "기록", 0, kW[0], [controls] { controls->OpenBacklog(); });
    p.autoButton = AddPanelButton(bar, "Auto", "자동", kW[0] + kGap, kW[1], [controls] { controls->ToggleAutoAdvance(); });
    p.skipButton = AddPanelButton(bar, "Skip", "건너뛰기", kW[0] + kW[1] + 2 * kGap, kW[2],
                                  [controls] { controls->ToggleSkip(); });
}

BacklogView* BuildBacklog(SceneObject& root)
{
    SceneObject* layer = root.AddChild("Backlog");
    layer->Transform().Stretch();
    AddImage(layer, "", Color::Hex(0x2A2430, 170));
    auto* surface = layer->AddComponent<BacklogDragSurface>();
    surface->transition = Transition::None;
    BacklogView* view = layer->AddComponent<BacklogView>();
    surface->view = view;
    view->layer = layer;

    constexpr float kW = 1680, kH = 1000;
    SceneObject* panel = layer->AddChild("Panel");
    panel->Transform().Place({0.5f, 0.5f}, {0, 0}, {kW, kH});
    AddSliced(panel, "ui/dialog.svg", 40, 100, 40, 40)->raycastTarget = false;
    SceneObject* band = panel->AddChild("Heading");
    band->Transform().TopLeft(0, 0, kW, 96);
    Label* title = AddLabel(band, "Label", "대사 기록", 44, kInk);
    title->bold = true;

    constexpr float kTop = 124, kBottom = 140, kLeft = 80, kRight = 120;
    SceneObject* area = panel->AddChild("Lines");
    area->Transform().TopLeft(kLeft, kTop, kW - kLeft - kRight, kH - kTop - kBottom);
    view->area = &area->Transform();

    Label* measure = AddLabel(area, "Measure", "", BacklogView::kTextSize, kInk, TextAnchor::UpperLeft);
    measure->Object().Transform().TopLeft(0, 0, kW - kLeft - kRight, 10);
    measure->lineSpacing = BacklogView::kLinePitch;
    measure->Object().SetActive(false);
    view->measure = measure;

    for (int i = 0; i < 12; ++i) {
        BacklogView::Slot slot;
        slot.root = area->AddChild("Line" + std::to_string(i));
        slot.name = AddLabel(slot.root, "Name", "", BacklogView::kNameSize, kRose, TextAnchor::MiddleLeft);
        slot.name->bold = true;
        slot.name->wrap = false;
        slot.text = AddLabel(slot.root, "Text", "", BacklogView::kTextSize, kInk, TextAnchor::UpperLeft);
        slot.text->Object().AddComponent<PassageTint>();
        slot.ruby = slot.text->Object().AddComponent<ruby_text>();
        slot.ruby->baseFontSize = BacklogView::kTextSize;
        slot.root->SetActive(false);
        view->slots.push_back(slot);
    }
    view->emptyNote = AddLabel(area, "Empty", "아직 지나간 대사가 없어요.", 40, kMuted);

    SceneObject* track = panel->AddChild("ScrollTrack");
    track->Transform().TopLeft(kW - 80, kTop, 12, kH - kTop - kBottom);
    AddImage(track, "", Color::Hex(0x3B3340, 40))->raycastTarget = false;
    view->scrollTrack = &track->Transform();
    SceneObject* thumb = track->AddChild("Thumb");
    AddImage(thumb, "", kRose)->raycastTarget = false;
    view->scrollThumb = thumb;

    Button* close = AddSkinnedButton(panel, "Close", "닫기", 40, kRoseSkin, 0, [view] { view->Close(); });
    close->Object().Transform().TopLeft((kW - 300) / 2, kH - 128, 300, 104);
    layer->SetActive(false);
    return view;
}

} // namespace

void BuildReadingControls(GameManager& gm, SceneObject& root)
{
    auto* rc = root.AddComponent<ReadingControls>();
    rc->gm = &gm;
    gm.readingControls = rc;
    for (size_t i = 0; i < gm.textPanelObj.size(); ++i) {
        ReadingControls::Panel p;
        p.panel = gm.textPanelObj[i];
        if (!p.panel) continue;
        p.text = i < gm.scriptText.size() ? gm.scriptText[i] : nullptr;
        p.plate = i < gm.charaNameObj.size() ? gm.charaNameObj[i] : nullptr;
        if (p.plate && p.plate->Child(0)) {
            p.name = p.plate->Child(0)->GetComponent<Label>();
            if (p.plate->Child(0)->Child(0)) p.sub = p.plate->Child(0)->Child(0)->GetComponent<Label>();
        }
        AddPanelButtons(*rc, p);
        // Lets the panel fade from sight without being switched off (the story switches it).
        p.group = p.panel->AddComponent<CanvasGroup>();
        rc->panels.push_back(p);
    }
    rc->backlogView = BuildBacklog(root);
    rc->backlogView->lines = &rc->backlog;
}
