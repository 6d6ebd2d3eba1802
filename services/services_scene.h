#pragma once
// Builds the online-services part of the scene: the "OnlineLoginManager" object with its
// component, the achievements screen of the local game services (hidden), and the table of
// achievements handed to the local client.
#include "engine/core/math.h"

namespace engine {
class Scene;
class SceneObject;
class Button;
} // namespace engine

void BuildServicesScene(engine::Scene& scene);

// The achievements button (bound to OnlineLoginManager::AchiveCheck), 240x88 with its top-left
// corner at `topLeft` inside parent (the canvas when null). For the screen that shows it.
engine::Button* BuildAchievementsButton(engine::Scene& scene, engine::SceneObject* parent, engine::Vec2 topLeft);
