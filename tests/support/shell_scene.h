#pragma once
// The title, sound and dialogs on a story engine holding only the objects the title touches
// (Hiyori with her controller, the two fade overlays, two text panels) and a bare prologue.
// Tests of the title and the sound half build this so they do not depend on the whole story scene.
#include <string>

#include "app/game_hub_wiring.h"
#include "effects/effects_scene.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/hub.h"
#include "lessons/prologue.h"
#include "sound/sound_scene.h"
#include "story/fade_overlay.h"
#include "story/game_manager.h"
#include "title/main_title.h"
#include "title/title_scene.h"

namespace shell {

inline engine::Animator* AddFadeAnimator(engine::SceneObject* o)
{
    auto* anim = o->AddComponent<engine::Animator>();
    anim->controller = engine::ParseAnimatorController(
        "bool isFadeOutClose\nstate open clip=none loop length=1\nstate closed clip=none loop length=1\n"
        "default open\ntransition * -> closed when isFadeOutClose\n"
        "transition * -> open when !isFadeOutClose\n",
        "test fade");
    return anim;
}

inline engine::SceneObject* AddLabelChild(engine::SceneObject* parent, const char* name)
{
    engine::SceneObject* o = parent->AddChild(name);
    o->Transform().Stretch();
    o->AddComponent<engine::Label>()->raycastTarget = false;
    return o;
}

inline void BuildShellScene(engine::Scene& scene)
{
    engine::SceneObject* story = scene.CreateObject("Story");
    story->Transform().Stretch();
    GameManager* gm = story->AddComponent<GameManager>();
    // Chapter one's start hands over to the prologue, which hides the title.
    scene.CreateObject("Lessons")->AddComponent<Prologue>();
    engine::SceneObject* hiyori = story->AddChild("Hiyori");
    hiyori->Transform().Place({0, 0}, {1080, 1040}, {400, 900});
    gm->hiyori_Obj = hiyori;
    gm->animHiyori = hiyori->AddComponent<engine::Animator>();
    gm->animHiyori->controller = engine::LoadAnimatorController("rigs/hiyori.controller");
    for (int i = 0; i < 2; ++i) gm->textPanelObj.push_back(story->AddChild("TextPanel" + std::to_string(i)));

    engine::SceneObject* without = story->AddChild("FadeWithoutScript");
    without->Transform().Stretch();
    AddFadeAnimator(without);
    without->AddChild("Cover");
    AddLabelChild(without, "Message");
    gm->fadeout.withoutScript = without;

    BuildEffectsScene(scene);   // the bubble's readings clone "pf_ruby"
    BuildTitleScene(scene);
    // As in the game: the start curtain covers the title (and takes its touch) while closed.
    engine::SceneObject* full = scene.CreateObject("FadeFullScreen");
    full->Transform().Stretch();
    full->AddComponent<engine::Image>()->color = engine::Color::Clear();
    auto* fade = full->AddComponent<FadeOverlay>();
    fade->animator = AddFadeAnimator(full);
    fade->group = full->AddComponent<engine::CanvasGroup>();
    fade->group->alpha = 0;
    AddLabelChild(full, "Message")->SetActive(false);
    gm->fadeout.fullScreen = full;
    BuildSoundScene(scene);
    ArrangeTitleLayers(scene);
    // The story engine finds the title in its Awake; set here too so the order cannot matter.
    gm->mainTitle = scene.FindPath("MainTitleManager")->GetComponent<MainTitle>();
    // No quiz here: the hub's quiz links stay unwired and do nothing.
    game::Hub& hub = game::Hub::Of(scene);
    JoinStory(hub, scene);
    JoinLessons(hub, scene);
    JoinTitle(hub, scene);
    JoinSound(hub, scene);
}

} // namespace shell
