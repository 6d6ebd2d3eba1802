#pragma once
// Builds the sound objects (the music and effect sources with their clip lists) and the two
// dialogs, and fills SoundManager's and OptionManager's fields. Built last so the dialogs
// draw over everything.
namespace engine {
class Scene;
}

void BuildSoundScene(engine::Scene& scene);
