#pragma once
// The option dialog (volume widgets, back-to-title, confirm and cancel buttons) and the exit
// dialog (a yes/no question used both for quitting and for returning to the title). Single
// instance in OptionManager::ins; the Escape handling and the option dialog's button
// pattern live on SoundManager, which runs them every frame.
#include <string>

#include "engine/core/component.h"

namespace engine {
class Button;
class Label;
class SceneObject;
} // namespace engine

class OptionManager : public engine::Component {
public:
    struct Option {
        engine::SceneObject* mainObj = nullptr;   // shown means open
        engine::Button* btn_backTitle = nullptr;
        engine::Button* btn_comfirm = nullptr;
        engine::Button* btn_cancel = nullptr;
    };

    struct Exit {
        engine::SceneObject* mainObj = nullptr;   // shown means open
        engine::Button* btn_backTitle = nullptr;  // confirms a return to the title
        engine::Button* btn_comfirm = nullptr;    // confirms quitting
        engine::Button* btn_cancel = nullptr;
        engine::Label* exitMainText = nullptr;
    };

    // Static so other managers and the hub find it; set only while its scene lives (RegisterInstance).
    static inline OptionManager* ins = nullptr;
    Option option;
    Exit exit;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // true: the quit question; false: toggles the option dialog.
    void Btn_Option(bool exitComfirm);
    // The on-screen gear (title and play): the buttons for where the game is, then the toggle.
    void Btn_OptionGear();
    // Shows the play screens' gear when no title and no dialog is up; hides the option
    // dialog's panel while the exit question stands over it.
    void Update() override;
    // The gear of the story, lesson and quiz screens (the title has its own).
    engine::SceneObject* playGear = nullptr;
    void OptionBtn_Suppoter_Option();
    void OptionBtn_Suppoter_Exit();
    void Btn_InGameBackTitleComfirm();
    // true: stores the volumes and quits; false: closes the exit dialog.
    void Btn_Exit(bool isExit);
    void Btn_InGameOptionBackTitle();
    void Btn_LogExit();
    // Part of the title reset: both dialogs closed.
    void ResetForTitle();

    static constexpr const char* kQuitQuestion = "정말로 종료하시겠습니까?";
    static constexpr const char* kBackTitleQuestion = "메인화면으로 돌아가시겠습니까?";
};
