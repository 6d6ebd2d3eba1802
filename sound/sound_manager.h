#pragma once
// The game's two audio channels (music and effects) and the volume half of the option dialog:
// a slider per channel with a percentage label, two step buttons and a mute icon each. Lives
// for the whole run as SoundManager::ins; the story engine's script cues use the same two
// sources and clip lists directly and honour the two mute flags kept here.
//
// All playback works by deactivating and re-activating a source's object (play on enable).
// Mute holds for every play: a muted channel's object stays off, whoever asks it to play.
// While the music is muted it still follows what should be playing (the title theme, a story
// cue, the clear music), so unmuting plays that track from its start.
// Volumes come back from the store on the first frame (absent key: 0.3; a stored 0 stays 0)
// and go back to it on a confirmed quit, on window close / SDL_QUIT and when the app is sent
// to the background. The effects slider drives the effect source's volume as the music
// slider drives the music's. Each frame it also runs the Escape / back-key handling.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/hub.h"

namespace engine {
class AudioClip;
class AudioSource;
class Image;
class Label;
class SceneObject;
class Slider;
} // namespace engine

class GameManager;

class SoundManager : public engine::Component {
public:
    struct SoundController {
        engine::AudioSource* bgm = nullptr;            // music source (Kind::Music)
        std::vector<engine::AudioClip*> bgmSource;     // tracks by number, at least 15
        engine::AudioSource* se = nullptr;             // effect source
        std::vector<engine::AudioClip*> seSource;      // effects by number
    };

    struct OptionPanel {
        engine::Slider* bgmSlider = nullptr;   // 0..1
        float bgmValue = 0;                    // slider value at the last mute toggle
        engine::Label* bgmValueText = nullptr; // whole percent, number alone
        engine::SceneObject* bgmMutePanel = nullptr;   // carries the mute icon's Image
        bool isBGM_Mute = false;
        engine::Slider* seSlider = nullptr;
        float seValue = 0;
        engine::Label* seValueText = nullptr;
        engine::SceneObject* seMutePanel = nullptr;
        bool isSE_Mute = false;
        // [0] tints a mute icon while its channel is on, [1] while muted.
        std::vector<engine::Color> color;
    };

    // Static so other managers and the hub find it; set only while its scene lives (RegisterInstance).
    static inline SoundManager* ins = nullptr;
    SoundController soundController;
    OptionPanel option;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Plays seSource[n] / bgmSource[n] from its start unless that channel is muted (muted
    // music takes track n as the one to play on unmuting). A number outside the list logs one
    // line and plays nothing.
    void SoundEffectPlay(int soundEffectNumber);
    void BackGroundMusicPlay(int bgmNumber);
    // A story line's cue: stops the channel's source, then gives it clip `index` and starts it
    // (stays stopped for nullopt). Muted, effects ignore it and music only takes the clip.
    void ScriptCue(game::Channel channel, std::optional<size_t> index);
    size_t ClipCount(game::Channel channel) const;
    // true toggles the effects channel, false the music channel.
    void Btn_Mute_Icon(bool seBGM);
    // true: the left (lower) button, false: the right (higher) one.
    void Btn_OptionBGMValue(bool leftTrueRightFalse);
    void Btn_OptionSEValue(bool leftTrueRightFalse);

    void Mute_Support(bool mute, engine::SceneObject* target);
    void SoundMute(bool isMute, engine::Image* image);
    // Escape / back key: closes the innermost layer, backs out of the chapter select, or
    // toggles the option dialog. Run once a frame from Update.
    void OptionPanelKeyFuntion();
    void OptionBtnPattern(bool isActiveTitle, bool isActiveExit, bool isActiveComfirm);
    // The pattern for where the game is: in play back to the title, on the title quit.
    void OptionBtnPatternFor(const GameManager* gm);

    // Writes both slider values under the story engine's saveSting keys.
    void StoreVolumes();
    // Restores one slider from the store: the stored value when the key exists, else 0.3.
    static float RestoredVolume(const std::string& key);

private:
    void StepVolume(engine::Slider* slider, bool muted, bool left);
    void ShowVolume(engine::Label* label, float value);
    void ApplyVolumes();

    int lifecycleListener = -1;
    bool restored = false;   // Start has put the stored volumes on the sliders
};
