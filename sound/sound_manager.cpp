#include "sound/sound_manager.h"

#include <cmath>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/services/achievements_screen.h"
#include "engine/platform/application.h"
#include "engine/platform/game_services.h"
#include "engine/platform/input.h"
#include "engine/platform/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "game/expect.h"
#include "game/shown.h"
#include "sound/option_manager.h"
#include "story/game_manager.h"
#include "story/reading_controls.h"
#include "title/main_title.h"

using game::OnScreen;
using game::SetShown;

namespace {

constexpr float kDefaultVolume = 0.3f;
constexpr const char* kNoOption = "no OptionManager: BuildSoundScene builds it beside the SoundManager";
constexpr const char* kNoStory = "no GameManager: BuildStoryScene must run before BuildSoundScene";

// Gives the source clip `index` (none for nullopt) and starts it by re-activating its object.
// A muted channel stays silent: its object stays off. Music keeps the clip it should be
// playing, so unmuting (which activates the object) plays the right track; an effect muted
// when asked for is dropped.
void Cue(engine::AudioSource* source, const std::vector<engine::AudioClip*>& clips, std::optional<size_t> index,
         bool muted, bool keepWhileMuted)
{
    if (!source) return;
    engine::AudioClip* clip = index && *index < clips.size() ? clips[*index] : nullptr;
    if (muted) {
        if (keepWhileMuted) source->clip = clip;
        return;
    }
    source->Object().SetActive(false);
    if (!clip) return;
    source->clip = clip;
    source->Object().SetActive(true);
}

// A play by number: one line for a number outside the list, which plays nothing.
std::optional<size_t> Listed(const std::vector<engine::AudioClip*>& clips, int n, const char* what)
{
    if (n >= 0 && size_t(n) < clips.size()) return size_t(n);
    engine::Log::Line(std::string("SoundManager: ") + what + " " + std::to_string(n) + " is not in the list of " +
                      std::to_string(clips.size()));
    return std::nullopt;
}

} // namespace

void SoundManager::Awake()
{
    if (!engine::RegisterInstanceComponentOnly(ins, this)) return;
    // The dialog's quit is not the only way out: a closed window, SDL_QUIT or a phone sending
    // the game to the background must not lose the volumes either.
    lifecycleListener = engine::Application::AddLifecycleListener([this](engine::Lifecycle e) {
        if (e != engine::Lifecycle::Foreground) StoreVolumes();
    });
}

void SoundManager::OnDestroy()
{
    if (lifecycleListener >= 0) engine::Application::RemoveLifecycleListener(lifecycleListener);
    lifecycleListener = -1;
    engine::UnregisterInstance(ins, this);
}

float SoundManager::RestoredVolume(const std::string& key)
{
    if (!engine::Prefs::HasKey(key)) return kDefaultVolume;
    float v = engine::Prefs::GetFloat(key);
    if (!std::isfinite(v)) {
        engine::Log::Line("SoundManager: stored \"" + key + "\" is not a number; using 0.3");
        return kDefaultVolume;
    }
    return v;
}

void SoundManager::Start()
{
    GameManager* gm = GameManager::ins;   // it names the volume keys
    HS_EXPECT(gm, kNoStory);
    // A stored 0 is a volume the player chose; only a missing key means "never set".
    if (option.bgmSlider) option.bgmSlider->SetValue(RestoredVolume(gm->saveSting[0]));
    if (option.seSlider) option.seSlider->SetValue(RestoredVolume(gm->saveSting[1]));
    restored = true;
    ApplyVolumes();
}

void SoundManager::ShowVolume(engine::Label* label, float value)
{
    if (!label) return;
    // Whole percent, rounded as the label format rounds (0.44999996 shows 45).
    label->SetText(std::to_string(std::lround(value * 100.0f)));
}

void SoundManager::ApplyVolumes()
{
    if (soundController.bgm && option.bgmSlider) soundController.bgm->volume = option.bgmSlider->Value();
    if (soundController.se && option.seSlider) soundController.se->volume = option.seSlider->Value();
}

void SoundManager::Update()
{
    OptionManager* om = OptionManager::ins;
    HS_EXPECT(om, kNoOption);
    if (OnScreen(om->option.mainObj)) {
        if (option.bgmSlider) {
            if (option.isBGM_Mute) {
                ShowVolume(option.bgmValueText, option.bgmValue);
                option.bgmSlider->SetValue(option.bgmValue);
            } else {
                ShowVolume(option.bgmValueText, option.bgmSlider->Value());
            }
        }
        if (option.seSlider) {
            if (option.isSE_Mute) {
                ShowVolume(option.seValueText, option.seValue);
                option.seSlider->SetValue(option.seValue);
            } else {
                ShowVolume(option.seValueText, option.seSlider->Value());
            }
        }
    }
    ApplyVolumes();
    OptionPanelKeyFuntion();
}

void SoundManager::SoundEffectPlay(int soundEffectNumber)
{
    std::optional<size_t> n = Listed(soundController.seSource, soundEffectNumber, "effect");
    if (n) Cue(soundController.se, soundController.seSource, n, option.isSE_Mute, false);
}

void SoundManager::BackGroundMusicPlay(int bgmNumber)
{
    std::optional<size_t> n = Listed(soundController.bgmSource, bgmNumber, "music track");
    if (n) Cue(soundController.bgm, soundController.bgmSource, n, option.isBGM_Mute, true);
}

void SoundManager::ScriptCue(game::Channel channel, std::optional<size_t> index)
{
    if (channel == game::Channel::music)
        Cue(soundController.bgm, soundController.bgmSource, index, option.isBGM_Mute, true);
    else
        Cue(soundController.se, soundController.seSource, index, option.isSE_Mute, false);
}

size_t SoundManager::ClipCount(game::Channel channel) const
{
    return channel == game::Channel::music ? soundController.bgmSource.size() : soundController.seSource.size();
}

void SoundManager::Btn_Mute_Icon(bool seBGM)
{
    if (option.seSlider) option.seValue = option.seSlider->Value();
    if (option.bgmSlider) option.bgmValue = option.bgmSlider->Value();
    if (seBGM) {
        option.isSE_Mute = !option.isSE_Mute;
        SoundMute(option.isSE_Mute, option.seMutePanel ? option.seMutePanel->GetComponent<engine::Image>() : nullptr);
        if (soundController.se) {
            Mute_Support(option.isSE_Mute, &soundController.se->Object());
            soundController.se->clip = nullptr;
        }
    } else {
        option.isBGM_Mute = !option.isBGM_Mute;
        SoundMute(option.isBGM_Mute, option.bgmMutePanel ? option.bgmMutePanel->GetComponent<engine::Image>() : nullptr);
        if (soundController.bgm) Mute_Support(option.isBGM_Mute, &soundController.bgm->Object());
    }
}

void SoundManager::StepVolume(engine::Slider* slider, bool muted, bool left)
{
    if (!slider || muted) return;
    float v = slider->Value();
    if (left && v > 0) {
        slider->SetValue(v + -0.01f);
    } else if (v < 0) {
        slider->SetValue(0);
    } else if (!left && double(v) < 0.99) {
        slider->SetValue(v + 0.01f);
    }
}

void SoundManager::Btn_OptionBGMValue(bool leftTrueRightFalse)
{
    StepVolume(option.bgmSlider, option.isBGM_Mute, leftTrueRightFalse);
}

void SoundManager::Btn_OptionSEValue(bool leftTrueRightFalse)
{
    StepVolume(option.seSlider, option.isSE_Mute, leftTrueRightFalse);
}

void SoundManager::Mute_Support(bool mute, engine::SceneObject* target)
{
    SetShown(target, !mute);
}

void SoundManager::SoundMute(bool isMute, engine::Image* image)
{
    if (!image) return;
    if (option.color.size() < 2) {
        engine::Log::Line("SoundManager: option.color needs two colours (on, muted)");
        return;
    }
    image->color = option.color[isMute ? 1 : 0];
}

void SoundManager::OptionBtnPattern(bool isActiveTitle, bool isActiveExit, bool isActiveComfirm)
{
    OptionManager* om = OptionManager::ins;
    HS_EXPECT(om, kNoOption);
    SetShown(om->option.btn_backTitle, isActiveTitle);
    SetShown(om->option.btn_cancel, isActiveExit);
    SetShown(om->option.btn_comfirm, isActiveComfirm);
}

void SoundManager::OptionBtnPatternFor(const GameManager* gm)
{
    HS_EXPECT(gm, kNoStory);
    // A quiz of a chapter or a replay is left through the same "back to title" as a story.
    if (gm->progress == GameManager::Progress::play || gm->progress == GameManager::Progress::quiz ||
        gm->progress == GameManager::Progress::quizReplay)
        OptionBtnPattern(true, true, false);
    else if (gm->progress == GameManager::Progress::title)
        OptionBtnPattern(false, true, true);
}

void SoundManager::OptionPanelKeyFuntion()
{
    if (!engine::Input::EscapeDown()) return;
    // The achievements screen lies over everything: the key closes it and nothing else.
    if (engine::LocalGameServices* local = engine::GameServices::Local())
        if (auto* screen = dynamic_cast<engine::AchievementsScreen*>(local->View()); screen && screen->IsOpen()) {
            screen->Close();
            return;
        }
    GameManager* gm = GameManager::ins;
    OptionManager* om = OptionManager::ins;
    HS_EXPECT(gm, kNoStory);
    HS_EXPECT(om, kNoOption);
    // Then the backlog, over the story and under nothing else: the key closes it alone.
    if (gm->readingControls && gm->readingControls->CloseBacklog()) return;

    OptionBtnPatternFor(gm);
    SetShown(om->exit.btn_backTitle, false);

    MainTitle* title = gm->mainTitle;
    HS_EXPECT(title, "no MainTitle: BuildTitleScene must run before WireGameHub (it gives the story engine its title)");
    if (title->isMoveing) return;

    engine::SceneObject* select = title->mainTitleController.chapterSelectObj;
    // The quiz replay moves the select aside but leaves it shown: during a replay it is not open.
    const bool replaying = gm->progress == GameManager::Progress::quizReplay ||
                           (gm->progress == GameManager::Progress::play && gm->chapter == GameManager::Chapter::zero);
    if (!OnScreen(select) || replaying) {
        if (OnScreen(om->option.mainObj) && OnScreen(om->exit.mainObj))
            SetShown(om->exit.mainObj, false);
        else if (om->option.mainObj)
            om->option.mainObj->SetActive(!om->option.mainObj->ActiveSelf());
    } else if (gm->progress == GameManager::Progress::title) {
        title->StartTask(title->StartGame_Support(false, 0, 1.0f));
    }
}

void SoundManager::StoreVolumes()
{
    // Before the first frame the sliders still hold the scene's values, not the player's.
    if (!restored) return;
    GameManager* gm = GameManager::ins;
    HS_EXPECT(gm, kNoStory);
    if (option.bgmSlider) engine::Prefs::SetFloat(gm->saveSting[0], option.bgmSlider->Value());
    if (option.seSlider) engine::Prefs::SetFloat(gm->saveSting[1], option.seSlider->Value());
}
