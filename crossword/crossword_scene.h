#pragma once
// Builds chapter two: the ChapterTwo and WordPuzzleManager components, the crossword window
// (title band with progress and skip button, the 6 x 16 grid the cells are cloned into, the
// three answer buttons at the lower left) inside the quiz manager's tree under its
// explanation window, and wires chapter two into the story engine's script ends and the quiz
// manager's chapter links. Call after the story, title and quiz builders.
namespace engine {
class Scene;
}

void BuildCrosswordScene(engine::Scene& scene);
