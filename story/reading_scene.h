#pragma once
// Builds the reading controls on a story scene: the buttons on each text panel (backlog,
// auto-advance, skip) and the backlog screen over the stage. BuildStoryScene calls it last.
class GameManager;

namespace engine {
class SceneObject;
}

void BuildReadingControls(GameManager& gm, engine::SceneObject& root);
