#include "effects/effects_scene.h"

#include "engine/core/scene.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/label.h"

using namespace engine;

namespace {

// The reading label ruby_text clones over marked words: 20 px under the story text's 44 px, so it
// fits the band above a 64 px line. ruby_text gives it the base label's colours.
void BuildRubyTemplate(SceneObject& root)
{
    root.Transform().Place({0.5f, 0.5f}, {0, 0}, {640, 30});
    Label* label = root.AddComponent<Label>();
    label->fontSize = 20;
    label->alignment = TextAnchor::MiddleCenter;
    label->wrap = false;
    label->raycastTarget = false;
    // Hidden until the base label's mesh says where the reading goes.
    CanvasGroup* group = root.AddComponent<CanvasGroup>();
    group->alpha = 0;
    group->blocksRaycasts = false;
    group->interactable = false;
}

} // namespace

void BuildEffectsScene(Scene&)
{
    Scene::RegisterTemplate("pf_ruby", BuildRubyTemplate);
}
