#include "sound/sound_scene.h"

#include <cstdio>
#include <functional>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_builder.h"
#include "sound/option_manager.h"
#include "sound/reading_options.h"
#include "sound/sound_manager.h"
#include "game/palette.h"

using namespace engine;
using namespace game::palette;

namespace {

constexpr Color kMutedTint = Color::Hex(0xB8B2BC);
constexpr int kTracks = 16;
constexpr int kEffects = 12;

// A deep-rose action button: the face drops 4 px in the pressed picture and the caption
// with it; disabled shows the 45 % picture.
Button* AddButton(SceneObject* parent, const char* name, const char* caption, std::function<void()> onClick)
{
    static const ButtonSkin rose{"ui/button.svg", "ui/button_pressed.svg", "ui/button_disabled.svg"};
    Button* b = AddSkinnedButton(parent, name, caption, 40, rose, 0, std::move(onClick));
    b->Object().Transform().TopLeft(0, 0, 300, 112);
    return b;
}

// A round step button ("−" / "+") on the same skin.
Button* AddStepButton(SceneObject* row, const char* name, const char* sign, float x, std::function<void()> onClick)
{
    Button* b = AddButton(row, name, sign, std::move(onClick));
    b->Object().Transform().TopLeft(x, 4, 88, 88);
    if (Label* l = b->Object().GetComponentInChildren<Label>()) l->fontSize = 48;
    return b;
}

struct VolumeRow {
    Slider* slider = nullptr;
    Label* value = nullptr;
    SceneObject* mutePanel = nullptr;
};

// One channel's row: mute icon, name, −, slider, +, percentage.
VolumeRow BuildVolumeRow(SceneObject* panel, const char* name, const char* caption, float y,
                         const char* icon, const char* mutedIcon, bool effects, SoundManager* sm)
{
    VolumeRow row;
    SceneObject* r = panel->AddChild(name);
    r->Transform().TopLeft(60, y, 1000, 96);

    SceneObject* mute = r->AddChild("MuteIcon");
    mute->Transform().TopLeft(0, 0, 96, 96);
    Image* iconImage = AddImage(mute, icon);
    Button* muteButton = mute->AddComponent<Button>();
    muteButton->transition = Transition::None;   // the tint shows the mute state
    std::string on = icon, off = mutedIcon;
    muteButton->onClick.AddListener([sm, effects, iconImage, on, off] {
        sm->Btn_Mute_Icon(effects);
        bool muted = effects ? sm->option.isSE_Mute : sm->option.isBGM_Mute;
        iconImage->picture = muted ? off : on;   // struck through: not colour alone
    });
    row.mutePanel = mute;

    Label* title = AddLabel(r, "Name", caption, 40, kInk, TextAnchor::MiddleLeft);
    title->bold = true;
    title->Object().Transform().TopLeft(116, 0, 180, 96);

    AddStepButton(r, "Down", "−", 300, [sm, effects] {
        effects ? sm->Btn_OptionSEValue(true) : sm->Btn_OptionBGMValue(true);
    });

    SceneObject* s = r->AddChild("Slider");
    s->Transform().TopLeft(412, 16, 400, 64);
    AddImage(s, "", Color::Clear());
    SceneObject* track = s->AddChild("Track");
    track->Transform().anchorMin = {0, 0.5f};
    track->Transform().anchorMax = {1, 0.5f};
    track->Transform().sizeDelta = {0, 28};
    AddSliced(track, "ui/slider_track.svg", 14)->raycastTarget = false;
    SceneObject* fill = s->AddChild("Fill");
    fill->Transform().anchorMin = {0, 0.5f};
    fill->Transform().anchorMax = {0.3f, 0.5f};
    fill->Transform().pivot = {0, 0.5f};
    fill->Transform().sizeDelta = {0, 28};
    AddSliced(fill, "ui/slider_fill.svg", 14)->raycastTarget = false;
    SceneObject* handle = s->AddChild("Handle");
    handle->Transform().anchorMin = handle->Transform().anchorMax = {0.3f, 0.5f};
    handle->Transform().sizeDelta = {64, 64};
    AddImage(handle, "ui/slider_handle.svg")->raycastTarget = false;
    Slider* slider = s->AddComponent<Slider>();
    slider->fillRect = fill;
    slider->handleRect = handle;
    slider->transition = Transition::None;
    row.slider = slider;

    AddStepButton(r, "Up", "+", 836, [sm, effects] {
        effects ? sm->Btn_OptionSEValue(false) : sm->Btn_OptionBGMValue(false);
    });

    Label* value = AddLabel(r, "Value", "30", 44, kInk, TextAnchor::MiddleRight);
    value->bold = true;
    value->Object().Transform().TopLeft(924, 0, 76, 96);
    row.value = value;
    return row;
}

// A dialog: a dim backdrop that takes every touch, the rose-banded panel and its title.
SceneObject* BuildDialog(SceneObject* parent, const char* name, const char* heading, float w, float h)
{
    SceneObject* d = parent->AddChild(name);
    d->Transform().Stretch();
    AddImage(d, "", Color::Hex(0x2A2430, 140));
    // A control of its own: a touch on the backdrop is taken here and reaches nothing below
    // (the start overlay, a touch-to-continue wait, the story).
    Selectable* backdrop = d->AddComponent<Selectable>();
    backdrop->transition = Transition::None;
    backdrop->navigable = false;
    SceneObject* panel = d->AddChild("Panel");
    panel->Transform().Place({0.5f, 0.5f}, {0, 0}, {w, h});
    AddSliced(panel, "ui/dialog.svg", 40, 100, 40, 40);
    SceneObject* band = panel->AddChild("Heading");
    band->Transform().TopLeft(0, 0, w, 96);
    Label* title = AddLabel(band, "Label", heading, 44, kInk);
    title->bold = true;
    return panel;
}

// A row of buttons laid out by the grid: hidden ones take no place, two shown are centred.
SceneObject* BuildButtonRow(SceneObject* panel, float y, float panelWidth)
{
    SceneObject* row = panel->AddChild("Buttons");
    row->Transform().TopLeft(0, y, panelWidth, 112);
    GridLayout* grid = row->AddComponent<GridLayout>();
    grid->cellSize = {300, 112};
    grid->spacing = {48, 0};
    grid->constraint = GridLayout::Constraint::FixedRowCount;
    grid->constraintCount = 1;
    grid->padding.left = (panelWidth - 2 * 300 - 48) / 2;
    return row;
}

std::string Numbered(const char* pattern, int n)
{
    char name[64];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

} // namespace

void BuildSoundScene(Scene& scene)
{
    SceneObject* soundObj = scene.CreateObject("SoundManager");
    soundObj->Transform().Stretch();
    SoundManager* sm = soundObj->AddComponent<SoundManager>();
    SoundManager::SoundController& sc = sm->soundController;

    SceneObject* bgmObj = soundObj->AddChild("Bgm");
    AudioSource* bgm = bgmObj->AddComponent<AudioSource>();
    bgm->kind = AudioSource::Kind::Music;
    bgm->loop = true;
    sc.bgm = bgm;
    for (int i = 0; i < kTracks; ++i) sc.bgmSource.push_back(AudioClip::Load(Numbered("music/bgm%02d.ogg", i)));

    SceneObject* seObj = soundObj->AddChild("Se");
    AudioSource* se = seObj->AddComponent<AudioSource>();
    se->kind = AudioSource::Kind::Effect;
    sc.se = se;
    for (int i = 0; i < kEffects; ++i) sc.seSource.push_back(AudioClip::Load(Numbered("sfx/se%02d.wav", i)));

    SceneObject* omObj = scene.CreateObject("OptionManager");
    omObj->Transform().Stretch();
    OptionManager* om = omObj->AddComponent<OptionManager>();

    // The option dialog: two volume rows and three buttons.
    // Then the reading rows (sound/reading_options.h) under the volumes.
    constexpr float kOptionW = 1120, kOptionH = 960;
    SceneObject* optionPanel = BuildDialog(omObj, "OptionDialog", "설정", kOptionW, kOptionH);
    SceneObject* optionDialog = optionPanel->Parent();
    VolumeRow music = BuildVolumeRow(optionPanel, "Music", "배경음악", 128, "ui/icon_music.svg",
                                     "ui/icon_music_mute.svg", false, sm);
    VolumeRow effects = BuildVolumeRow(optionPanel, "Effects", "효과음", 240, "ui/icon_se.svg",
                                       "ui/icon_se_mute.svg", true, sm);
    BuildReadingOptionRows(optionPanel, 366, 100);
    SoundManager::OptionPanel& op = sm->option;
    op.bgmSlider = music.slider;
    op.bgmValueText = music.value;
    op.bgmMutePanel = music.mutePanel;
    op.seSlider = effects.slider;
    op.seValueText = effects.value;
    op.seMutePanel = effects.mutePanel;
    op.color = {Color::White(), kMutedTint};

    SceneObject* optionButtons = BuildButtonRow(optionPanel, 800, kOptionW);
    om->option.mainObj = optionDialog;
    om->option.btn_backTitle = AddButton(optionButtons, "BackTitle", "타이틀로", [om] { om->Btn_InGameBackTitleComfirm(); });
    om->option.btn_cancel = AddButton(optionButtons, "Cancel", "닫기", [om] { om->OptionBtn_Suppoter_Option(); });
    om->option.btn_comfirm = AddButton(optionButtons, "Confirm", "게임 종료", [om] { om->Btn_Option(true); });
    // As on the title until the back key sets the pattern for where the game is.
    om->option.btn_backTitle->Object().SetActive(false);
    optionDialog->SetActive(false);

    // The exit dialog: one question, one of the two confirm buttons, and cancel.
    constexpr float kExitW = 1000, kExitH = 480;
    SceneObject* exitPanel = BuildDialog(omObj, "ExitDialog", "확인", kExitW, kExitH);
    SceneObject* exitDialog = exitPanel->Parent();
    SceneObject* question = exitPanel->AddChild("Message");
    question->Transform().TopLeft(40, 120, kExitW - 80, 170);
    Label* questionLabel = question->AddComponent<Label>();
    questionLabel->fontSize = 44;
    questionLabel->color = kInk;
    questionLabel->alignment = TextAnchor::MiddleCenter;
    questionLabel->raycastTarget = false;
    questionLabel->SetText(OptionManager::kQuitQuestion);
    SceneObject* exitButtons = BuildButtonRow(exitPanel, 320, kExitW);
    om->exit.mainObj = exitDialog;
    om->exit.exitMainText = questionLabel;
    om->exit.btn_backTitle = AddButton(exitButtons, "BackTitle", "돌아가기", [om] { om->Btn_InGameOptionBackTitle(); });
    om->exit.btn_comfirm = AddButton(exitButtons, "Confirm", "종료하기", [om] { om->Btn_Exit(true); });
    om->exit.btn_cancel = AddButton(exitButtons, "Cancel", "취소", [om] { om->Btn_Exit(false); });
    om->exit.btn_backTitle->Object().SetActive(false);

    // The gear of the story, lesson and quiz screens, where the title's own gear is not shown:
    // top left, the corner that lesson panels and quiz windows (and their skip buttons) leave free.
    SceneObject* gear = omObj->AddChild("PlayGear");
    gear->Transform().TopLeft(28, 28, 96, 96);
    AddImage(gear, "ui/icon_option.svg");
    gear->AddComponent<Button>()->onClick.AddListener([om] { om->Btn_OptionGear(); });
    gear->SetSiblingIndex(0);   // under the dialogs
    gear->SetActive(false);
    om->playGear = gear;
}
