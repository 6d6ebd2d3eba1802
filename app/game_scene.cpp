#include "app/game_scene.h"

#include "engine/core/scene.h"
#include "sound/sound_scene.h"
#include "story/story_scene.h"
#include "title/title_scene.h"

void BuildGameScene(engine::Scene& scene)
{
    BuildStoryScene(scene);
    BuildTitleScene(scene);
    // The full-screen overlay covers the stage and the title; the dialogs stay above it.
    BuildStoryCurtain(scene);
    BuildSoundScene(scene);
    ArrangeTitleLayers(scene);
}
