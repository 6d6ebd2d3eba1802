#include "app/game_scene.h"

#include "app/game_hub_wiring.h"
#include "chapter3/chapter_three_scene.h"
#include "chapter4/chapter4_scene.h"
#include "crossword/crossword_scene.h"
#include "effects/effects_scene.h"
#include "engine/core/scene.h"
#include "lessons/lessons_scene.h"
#include "quiz/quiz_scene.h"
#include "services/services_scene.h"
#include "sound/sound_scene.h"
#include "story/story_scene.h"
#include "title/title_scene.h"

void BuildGameScene(engine::Scene& scene)
{
    // Templates first: later builders clone ruby labels and fireworks.
    BuildEffectsScene(scene);
    BuildStoryScene(scene);
    BuildLessonsScene(scene);
    BuildTitleScene(scene);
    BuildQuizScene(scene);
    BuildCrosswordScene(scene);
    BuildChapterThreeScene(scene);
    BuildChapterFourScene(scene);
    // The full-screen overlay covers the stage and the title; the dialogs stay above it.
    BuildStoryCurtain(scene);
    BuildSoundScene(scene);
    BuildServicesScene(scene);
    // The achievements button sits on the title panel, left of the option button.
    BuildAchievementsButton(scene, scene.FindPath("MainTitleManager/MainTitlePanel"), {1520, 38});
    ArrangeTitleLayers(scene);
    // Last: the hub links the managers every builder above has made.
    WireGameHub(scene);
}
