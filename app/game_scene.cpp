#include "app/game_scene.h"

#include "engine/core/scene.h"
#include "sound/sound_scene.h"
#include "title/title_scene.h"

void BuildGameScene(engine::Scene& scene)
{
    BuildTitleScene(scene);
    BuildSoundScene(scene);
    ArrangeTitleLayers(scene);
}
