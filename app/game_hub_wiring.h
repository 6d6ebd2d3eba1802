#pragma once
// Joins the game's managers to the scene's hub (game/hub.h): each Join wires the links that
// manager answers for the managers below it and adds its ResetForTitle to the title reset.
// BuildGameScene calls WireGameHub after every builder; a test scene that builds only some
// managers joins only those.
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
