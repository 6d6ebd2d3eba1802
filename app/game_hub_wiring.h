#pragma once
// Joins the game's managers to the scene's hub (game/hub.h): each Join wires the links that
// manager answers for the managers below it and adds its ResetForTitle to the title reset.
// BuildGameScene calls WireGameHub after every builder; a test scene that builds only some
// managers joins only those.
//
// A new manager joins in five steps:
//   1. give it a ResetForTitle() for its part of the title reset (hide its panels, stop its tasks)
//   2. for each call it needs from a manager above it, add a Link to game/hub.h (and UnwiredLinks)
//   3. write Join<Name>(hub, scene) here: Wire the links it answers, JoinTitleReset its reset
//   4. add one line Join<Name>(hub, scene); in WireGameHub, at its layer (chapters before the title)
//   5. call up only through game::Hub::Of(GetScene()); include only managers below it
namespace engine {
class Scene;
}
namespace game {
class Hub;
}

void WireGameHub(engine::Scene& scene);

void JoinStory(game::Hub& hub, engine::Scene& scene);
void JoinLessons(game::Hub& hub, engine::Scene& scene);
void JoinQuiz(game::Hub& hub, engine::Scene& scene);
void JoinChapterTwo(game::Hub& hub, engine::Scene& scene);
void JoinChapterFour(game::Hub& hub, engine::Scene& scene);
void JoinChapterThree(game::Hub& hub, engine::Scene& scene);
void JoinTitle(game::Hub& hub, engine::Scene& scene);
void JoinSound(game::Hub& hub, engine::Scene& scene);
