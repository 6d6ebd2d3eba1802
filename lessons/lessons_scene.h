#pragma once
// Builds the prologue's lessons ("Lessons" and its children) and fills Prologue's fields:
// the lesson-one panel with the hiragana and katakana grids (cells cloned on the first frame
// from the kana cell template) and the row panel with its five cells, the row title (the
// story engine's fifthAlphabetTitleText moves into it) and its buttons. Call after the story
// scene: the panels sit above the stage, right of stage point 0.
namespace engine {
class Scene;
}

void BuildLessonsScene(engine::Scene& scene);
