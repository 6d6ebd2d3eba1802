#pragma once
// Builds chapter three's scene objects: the ChapterThree component, the explanation panel
// with its two sets of pieces, and the sentence quiz window inside the quiz engine's tree.
// Runs after the story, title and quiz scenes (it fills their chapter-three fields).
namespace engine {
class Scene;
}

void BuildChapterThreeScene(engine::Scene& scene);
