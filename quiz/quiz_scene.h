#pragma once
// Builds the quiz screens (multiple-choice window, explanation window, quiz-complete title,
// the firework layer) on the scene object "QuizManager", fills the quiz manager's fields,
// and puts the quiz replay entries on the title's chapter select. Call after the effects,
// story and title builders (it clones their templates and finds their objects).
namespace engine {
class Scene;
}

void BuildQuizScene(engine::Scene& scene);
