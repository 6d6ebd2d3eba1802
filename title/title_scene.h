#pragma once
// Builds the title screen's objects ("MainTitleManager" and its children) and fills
// MainTitle's fields. ArrangeTitleLayers, called once every subsystem is built, slots the
// title between the story's stage and its overlays: the title background goes right above
// the story background (under the characters), the title panel above the characters and
// under the fade overlays.
namespace engine {
class Scene;
}

void BuildTitleScene(engine::Scene& scene);
void ArrangeTitleLayers(engine::Scene& scene);
