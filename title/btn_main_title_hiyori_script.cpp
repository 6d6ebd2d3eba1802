/*
 * Start and each tap change only one flag; Show then gives the two labels opposite states from it,
 * and skips a missing parent or child.
 */
#include "title/btn_main_title_hiyori_script.h"

#include "engine/core/random.h"
#include "engine/core/scene_object.h"

void Btn_MainTitleHiyoriScript::Start()
{
    isChangeJpnKor = engine::Random::Range(0, 2) == 0;
    Show();
}

void Btn_MainTitleHiyoriScript::Btn_HiyoriChangeJpnKor()
{
    isChangeJpnKor = !isChangeJpnKor;
    Show();
}

void Btn_MainTitleHiyoriScript::Show()
{
    engine::SceneObject* bubble = Object().Parent();
    if (!bubble) return;
    if (engine::SceneObject* jp = bubble->Child(0)) jp->SetActive(isChangeJpnKor);
    if (engine::SceneObject* ko = bubble->Child(1)) ko->SetActive(!isChangeJpnKor);
}
