#pragma once
// The celebration's look per launch: a shell rises from below the screen to the launch point and
// bursts there. Each launch takes the next colour of a festival palette and the next kind of
// burst (a two-hued peony, a ring, a drooping gold willow), and a better score makes every burst
// wider, denser and longer-lived, with a second hue inside, a crackle where its sparks die and
// a wider sparkle fall (strength 0..1, 1 for a full score). The burst is played again with the
// new look, so it starts from the frame it is styled in.
namespace engine {
class SceneObject;
}

// index: the launch's number in its celebration (picks the colour and kind); strength: the
// score's share. Returns the seconds the shell rises before the burst.
float StyleFirework(engine::SceneObject& firework, int index, float strength);
