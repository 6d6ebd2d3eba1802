#include "crossword/crossword_scene.h"

#include <string>

#include "crossword/btn_cross_word.h"
#include "crossword/btn_cross_word_check_answer.h"
#include "crossword/chapter_two.h"
#include "crossword/word_puzzle_manager.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_builder.h"
#include "quiz/quiz_manager.h"
#include "story/follows_text_size.h"
#include "story/game_manager.h"
#include "game/expect.h"
#include "game/palette.h"

using namespace engine;
using namespace game::palette;

namespace {

// Revealed letters: blue for right, orange-red for wrong (the O and X of the explanation).
constexpr Color kRightLetter = Color::Hex(0x2A6FC0);
constexpr Color kWrongLetter = Color::Hex(0xE0552B);

// The window takes the top of the screen and ends above the story's second text panel (the
// clue, from y 752), so the clue never covers the grid.
constexpr float kWindowX = 40, kWindowY = 6, kWindowW = 1840, kWindowH = 740;
constexpr float kBand = 96;
// 100 px squares (a fingertip on a phone held sideways) with 4 px joints.
constexpr float kCell = 100, kJoint = 4;

template <class T>
T* FindComponent(Scene& scene, const char* path)
{
    SceneObject* o = scene.FindPath(path);
    return o ? o->GetComponent<T>() : nullptr;
}

// One grid square: the letter (child 0), the question number (child 1) and its verdict mark
// (child 2).
void CrosswordCell(SceneObject& root)
{
    root.Transform().TopLeft(0, 0, kCell, kCell);
    Image* face = AddSliced(&root, "ui/cell_crossword_blank.svg", 14);
    Button* button = root.AddComponent<Button>();
    button->targetGraphic = face;
    button->transition = Transition::None;
    button->pressedOffset = 0;
    Label* letter = AddLabel(&root, "Letter", "", 56, kInk);
    letter->bold = true;
    letter->wrap = false;
    // A little low and right of centre: the number sits in the upper left.
    letter->Object().Transform().Stretch(6, 16, 0, 0);
    Label* number = AddLabel(&root, "Number", "", 24, kInk, TextAnchor::UpperLeft);
    number->bold = true;
    number->wrap = false;
    number->Object().Transform().TopLeft(10, 4, 60, 30);
    // The word's verdict beside its number, so right and wrong read without their colours.
    Label* mark = AddLabel(&root, "Mark", "", 28, kInk, TextAnchor::UpperLeft);
    mark->bold = true;
    mark->wrap = false;
    mark->Object().Transform().TopLeft(26, 1, 40, 34);
    auto* cell = root.AddComponent<Btn_CrossWord>();
    button->onClick.AddListener([cell] { cell->Btn_SelectQuestion(); });
}

Button* AddRoseButton(SceneObject* parent, std::string name, const char* caption, int size)
{
    static const ButtonSkin rose{"ui/button.svg", "ui/button_pressed.svg", "ui/button_disabled.svg"};
    return AddSkinnedButton(parent, std::move(name), caption, size, rose, 16, {});
}

SceneObject* BuildWindow(SceneObject* quizRoot, WordPuzzleManager* wpm)
{
    SceneObject* w = quizRoot->AddChild("CrossWord");
    w->Transform().TopLeft(kWindowX, kWindowY, kWindowW, kWindowH);
    AddSliced(w, "ui/dialog.svg", 40, 100, 40, 40);

    Label* title = AddLabel(w, "Title", "제2강 십자말풀이  クロスワード", 44, kInk, TextAnchor::MiddleLeft);
    title->bold = true;
    title->wrap = false;
    // Clear of the play gear, which stands over the window's top-left corner.
    title->Object().Transform().TopLeft(112, 0, 780, kBand);
    Label* hint = AddLabel(w, "Hint", "칸을 터치하면 문제가 나와요", 30, kMuted, TextAnchor::MiddleRight);
    hint->wrap = false;
    hint->Object().Transform().TopLeft(900, 0, 480, kBand);
    Label* progress = AddLabel(w, "Progress", "", 36, kRose, TextAnchor::MiddleRight);
    progress->bold = true;
    progress->wrap = false;
    progress->Object().Transform().TopLeft(1390, 0, 170, kBand);
    wpm->progressText = progress;

    Button* skip = AddRoseButton(w, "SkipBtn", "건너뛰기", 30);
    skip->Object().Transform().TopLeft(kWindowW - 250, 10, 210, 78);
    skip->onClick.AddListener([] {
        HS_EXPECT(QuizManager::ins, "no QuizManager: BuildQuizScene must run before BuildCrosswordScene");
        QuizManager::ins->Btn_SkipCrossword();
    });

    SceneObject* grid = w->AddChild("Grid");
    const float gridW = kCrosswordColumns * kCell + (kCrosswordColumns - 1) * kJoint;
    const float gridH = kCrosswordRows * kCell + (kCrosswordRows - 1) * kJoint;
    grid->Transform().TopLeft((kWindowW - gridW) / 2, kBand + 8, gridW, gridH);
    GridLayout* layout = grid->AddComponent<GridLayout>();
    layout->cellSize = {kCell, kCell};
    layout->spacing = {kJoint, kJoint};
    layout->constraint = GridLayout::Constraint::FixedColumnCount;
    layout->constraintCount = kCrosswordColumns;
    wpm->wordPuzzlePanel = grid;
    wpm->cellTemplate = CrosswordCell;

    // Lower left, beside the clue panel: the three choices stacked, each a finger high.
    SceneObject* answers = w->AddChild("Answers");
    answers->Transform().TopLeft(30 - kWindowX, 756 - kWindowY, 510, 300);
    for (int i = 0; i < 3; ++i) {
        Button* b = AddRoseButton(answers, "AnswerBtn" + std::to_string(i), "", 40);
        b->Object().Transform().TopLeft(0, float(i) * 102, 510, 94);
        auto* check = b->Object().AddComponent<Btn_CrossWordCheckAnswer>();
        b->onClick.AddListener([check] { check->Btn_CrossWordAnswerCheck(); });
        if (SceneObject* caption = b->Object().Child(0)) caption->AddComponent<FollowsTextSize>();
        b->Object().SetActive(false);
        wpm->btnAnswer.push_back(&b->Object());
    }
    answers->SetActive(false);
    wpm->btnAnswerPanel = answers;
    wpm->correctColor = {kRightLetter, kWrongLetter};
    w->SetActive(false);
    return w;
}

} // namespace

void BuildCrosswordScene(Scene& scene)
{
    Scene::BuildScope scope(scene);
    auto* gm = FindComponent<GameManager>(scene, "GameManager");
    auto* qm = FindComponent<QuizManager>(scene, "QuizManager");
    if (!gm || !qm) {
        Log::Line("BuildCrosswordScene: needs the story and quiz scenes built first; chapter two is left out");
        return;
    }

    SceneObject* root = scene.CreateObject("ChapterTwo");
    root->Transform().Stretch();
    ChapterTwo* c2 = root->AddComponent<ChapterTwo>();
    WordPuzzleManager* wpm = root->AddChild("WordPuzzleManager")->AddComponent<WordPuzzleManager>();
    wpm->Object().Transform().Stretch();
    if (gm->charaNameObj.size() > 1) wpm->subScriptNamePanel = gm->charaNameObj[1];

    // Inside the quiz manager's tree, under the explanation window, the celebration and the
    // fireworks, which must cover it.
    SceneObject* quizRoot = &qm->Object();
    SceneObject* window = BuildWindow(quizRoot, wpm);
    if (qm->quiz.normalQuiz_Obj) window->SetSiblingIndex(qm->quiz.normalQuiz_Obj->SiblingIndex() + 1);
    qm->quiz.crosswordQuiz_Obj = window;

    QuizManager::ChapterTwoLink& link = qm->chapterTwo;
    link.condition = [c2] { return int32_t(c2->condition); };
    link.setCondition = [c2](int32_t v) { c2->condition = ChapterTwo::Condition(v); };
    link.MainQuestion = &c2->normalQuiz.MainQuestion;
    link.question = &c2->normalQuiz.question;
    link.answer = &c2->normalQuiz.answer;
    link.explain = &c2->normalQuiz.explain;
    link.questionAnswerCounter = &c2->normalQuiz.questionAnswerCounter;
    link.SecondStory = [c2] { c2->SecondStory(); };
    link.OpenCrossWordQuiz = [c2] { c2->OpenCrossWordQuiz(); };
    qm->wordPuzzle.btnAnswer = &wpm->btnAnswer;
    qm->wordPuzzle.btnAnswerPanel = &wpm->btnAnswerPanel;
}
