#pragma once
// The tap on the title character's speech bubble: switches between the Japanese line (the
// parent's first child) and the Korean one (its second child). Which shows first is drawn
// at random when the scene starts; the choice lasts as long as the scene.
#include "engine/core/component.h"

class Btn_MainTitleHiyoriScript : public engine::Component {
public:
    bool isChangeJpnKor = true;   // true while the Japanese label is shown

    void Start() override;
    void Btn_HiyoriChangeJpnKor();

private:
    void Show();
};
