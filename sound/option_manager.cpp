/*
 * Opens, closes and words the option and exit dialogs, and works out each frame what else may show
 * beside them. No open flag is kept: a dialog's active state is the flag, read by Update here and
 * by SoundManager's Escape handling. The exit dialog serves two questions, so each opener sets the
 * text and both confirm buttons. Quitting passes through SoundManager to store the volumes, while
 * returning to the title is handed to GameManager.
 */
#include "sound/option_manager.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/application.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/expect.h"
#include "game/shown.h"
#include "sound/sound_manager.h"
#include "story/game_manager.h"
#include "story/reading_controls.h"

using game::SetShown;

namespace {

constexpr const char* kNoStory = "no GameManager: BuildStoryScene must run before BuildSoundScene";
constexpr const char* kNoSound = "no SoundManager: BuildSoundScene builds it beside the OptionManager";

void StoreVolumes()
{
    SoundManager* sm = SoundManager::ins;
    HS_EXPECT(sm, kNoSound);
    sm->StoreVolumes();
}

} // namespace

void OptionManager::Awake() { engine::RegisterInstance(ins, this); }

void OptionManager::OnDestroy() { engine::UnregisterInstance(ins, this); }

void OptionManager::Start() { SetShown(exit.mainObj, false); }

void OptionManager::Btn_Option(bool exitComfirm)
{
    if (exitComfirm)
        OptionBtn_Suppoter_Exit();
    else
        OptionBtn_Suppoter_Option();
}

void OptionManager::Btn_OptionGear()
{
    SoundManager* sm = SoundManager::ins;
    HS_EXPECT(sm, kNoSound);
    // Chosen again at each press, before the toggle, because progress may have changed since the
    // dialog was last open.
    sm->OptionBtnPatternFor(GameManager::ins);
    OptionBtn_Suppoter_Option();
}

void OptionManager::Update()
{
    const bool optionOpen = option.mainObj && option.mainObj->ActiveSelf();
    const bool exitOpen = exit.mainObj && exit.mainObj->ActiveSelf();
    // Hides only the first child, the panel. mainObj stays active, so optionOpen remains true and
    // the panel comes back once the exit question closes.
    if (optionOpen) SetShown(option.mainObj->Child(0), !exitOpen);
    const GameManager* gm = GameManager::ins;
    HS_EXPECT(gm, kNoStory);
    // The backlog covers the story: its own close button and Escape lead back first.
    const bool backlogOpen = gm->readingControls && gm->readingControls->BacklogOpen();
    SetShown(playGear, gm->progress != GameManager::Progress::title && !optionOpen && !exitOpen && !backlogOpen);
}

void OptionManager::OptionBtn_Suppoter_Option()
{
    if (option.mainObj) option.mainObj->SetActive(!option.mainObj->ActiveSelf());
}

void OptionManager::OptionBtn_Suppoter_Exit()
{
    SetShown(exit.mainObj, true);
    // Exactly one confirm button may show. Both are set here because the other question leaves
    // them the opposite way round.
    SetShown(exit.btn_comfirm, true);
    SetShown(exit.btn_backTitle, false);
    if (exit.exitMainText) exit.exitMainText->SetText(kQuitQuestion);
}

void OptionManager::Btn_InGameBackTitleComfirm()
{
    if (exit.exitMainText) exit.exitMainText->SetText(kBackTitleQuestion);
    SetShown(exit.btn_comfirm, false);
    SetShown(exit.btn_backTitle, true);
    SetShown(exit.mainObj, true);
}

void OptionManager::Btn_Exit(bool isExit)
{
    if (!isExit) {
        SetShown(exit.mainObj, false);
        return;
    }
    // Must precede Quit, while the sliders can still be read.
    StoreVolumes();
    engine::Application::Quit();
}

void OptionManager::Btn_InGameOptionBackTitle()
{
    GameManager* gm = GameManager::ins;
    HS_EXPECT(gm, kNoStory);
    gm->BackTitle();
}

void OptionManager::Btn_LogExit() {}

void OptionManager::ResetForTitle()
{
    SetShown(option.mainObj, false);
    SetShown(exit.mainObj, false);
}
