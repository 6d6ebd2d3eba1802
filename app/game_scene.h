#pragma once
// Builds the whole game scene: every subsystem's builder, in order. The app and the tests
// call it inside a build scope, so components wake once everything exists.
namespace engine {
class Scene;
}

void BuildGameScene(engine::Scene& scene);
// The engine's demo screen (a panel, mixed Korean and Japanese text, a button, a slider),
// shown until the title screen exists and kept as a quick check of the engine's widgets.
void BuildDemoScene(engine::Scene& scene);
// Every shipped picture and both characters' clips, a page at a time, for looking at the art.
void BuildGalleryScene(engine::Scene& scene);
