#include "app/game_scene.h"

#include "engine/core/scene.h"

void BuildGameScene(engine::Scene& scene)
{
    BuildDemoScene(scene);
}
