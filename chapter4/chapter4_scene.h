#pragma once
// Builds chapter four ("ChapterFour" and its panels) and fills ChapterFour's fields: the verb
// table panel (title, page buttons, the grid's parent and cell templates; the grid itself is
// made when the component is first enabled), the explanation box over the side text panel,
// and the final quiz with its four questions, answer fields and buttons. Call after the story
// and quiz scenes: the panels sit above the stage, right of stage point 0.
namespace engine {
class Scene;
}

void BuildChapterFourScene(engine::Scene& scene);
