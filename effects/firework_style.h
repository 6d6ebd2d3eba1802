#pragma once
// The celebration's look per launch: the clear firework template is gold; each launch takes the
// next colour of a festival palette, and a better score makes every burst wider, brighter and
// longer-trailed (strength 0..1, 1 for a full score). The burst is played again with the new
// look, so it starts from the frame it is styled in.
namespace engine {
class SceneObject;
}

// index: the launch's number in its celebration (picks the colour); strength: the score's share.
void StyleFirework(engine::SceneObject& firework, int index, float strength);
