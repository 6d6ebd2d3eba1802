#pragma once
// Builds the story engine's part of the scene: the GameManager object with the background,
// stage points, the two characters, the withoutScript overlay, the two text panels with
// their name plates and the fifty-sound title label. BuildStoryCurtain adds the full-screen
// overlay, which must cover every other subsystem's objects: call it after them.
namespace engine {
class Scene;
}

void BuildStoryScene(engine::Scene& scene);
void BuildStoryCurtain(engine::Scene& scene);
