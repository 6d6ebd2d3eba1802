#pragma once
// The quiz windows and the quiz bookkeeping of every chapter: the multiple-choice window, the
// explanation window with its right or wrong picture, the quiz-complete title, the question
// counters and correct-answer counts, and the next step from one question to the next, to the
// celebration and back to the title. One instance, QuizManager::ins; the quiz scene's builder
// (quiz/quiz_scene.cpp) fills the fields.
//
// Chapters two and three, the crossword and chapter four are components of their own that
// come later; the quiz engine reaches their side of a quiz through the links below, which
// those components fill in their Awake. An unset link reads as that chapter at condition none.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene.h"
#include "engine/core/task.h"
#include "game/game_state.h"

namespace engine {
class CanvasGroup;
class Dropdown;
class Image;
class Label;
class SceneObject;
} // namespace engine

class QuizManager : public engine::Component {
public:
    enum class Condition : int32_t {
        none = 0, hiragana = 1, katakana = 2, story = 3, crossword = 4, sentence = 5
    };

    struct Quiz {
        bool isReplay = false;
        bool hasNextEpisode = false;
        engine::SceneObject* normalQuiz_Obj = nullptr;
        std::vector<engine::SceneObject*> alphabetBtn;
        engine::SceneObject* crosswordQuiz_Obj = nullptr;
        engine::SceneObject* explain_Obj = nullptr;          // child 3 carries the result Image
        engine::SceneObject* quizCompleteTitle_Obj = nullptr;
        std::vector<std::string> resultSprites;              // 0 wrong, 1 right (picture names)
        engine::Image* explainImage = nullptr;
        engine::Label* explainText = nullptr;
        engine::Label* titleText = nullptr;
        // Pairs of (questions, current question), the counts from game::quizTotals. The
        // crossword's counter starts at 1 and ends once all its clues are answered: one past them.
        std::vector<int32_t> questionCount{game::quizTotals[0], 1, game::quizTotals[1] + 1, 1, game::quizTotals[4], 1};
        std::vector<int32_t> correctCount{0, 0, 0};
        std::vector<int32_t> totalQuestionCount{game::quizTotals.begin(), game::quizTotals.end()};
        int32_t answerInt = 0;
        std::vector<int32_t> questionInt{0, 0, 0, 0};
        engine::Label* questionText = nullptr;
        std::vector<engine::Label*> answerText;
    };

    struct QuizChapterThree {
        engine::SceneObject* mainObj = nullptr;
        engine::Label* mainTitleText = nullptr;
        engine::Label* subTitleText = nullptr;
        engine::Dropdown* firstDropdown = nullptr;
        engine::Dropdown* secondDropdown = nullptr;
        std::vector<int32_t> questionSelecter{0, 0};
    };

    struct QuizHiragana {
        std::string name;
        std::string questionFront;
        std::string questionMain;
        std::string questionFinish;
        std::string answer;
        std::vector<int32_t> answerNumArray{0, 0, 0, 0};
    };

    struct QuizStory {
        std::string name;
        std::string questionFront;
        std::string questionMain;
        std::string questionFinish;
        std::vector<std::string> question;
        std::string answer;
        // What a wrong option means ("襖" -> a sentence saying what 襖 is), added to the
        // explanation when the player chose it.
        std::vector<std::pair<std::string, std::string>> optionMeaning;
    };

    // Chapter two's side: its condition as a number (ChapterTwo::Condition: 3 quiz, 4
    // normalQuiz), its normal quiz's lists and counter, and its steps.
    struct ChapterTwoLink {
        std::function<int32_t()> condition;
        std::function<void(int32_t)> setCondition;
        std::vector<std::string>* MainQuestion = nullptr;
        std::vector<std::string>* question = nullptr;   // each entry: the options, comma-joined
        std::vector<std::string>* answer = nullptr;
        std::vector<std::string>* explain = nullptr;
        int32_t* questionAnswerCounter = nullptr;
        std::function<void()> SecondStory;
        std::function<void()> OpenCrossWordQuiz;
    };
    // Chapter three's side (ChapterThree::Condition: 3 quiz).
    struct ChapterThreeLink {
        std::function<int32_t()> condition;
        std::function<void(int32_t)> setCondition;
        std::string* quizPlaceAnswerString = nullptr;
        std::string* quizPlaceQuestionString = nullptr;
        std::function<void()> QuizSentence;
        std::function<void()> Btn_SkipQuizSentence;
        // The check button's verdict on the two captions, and the explanation it shows.
        std::function<bool(const std::string&, const std::string&)> CheckSentence;
        std::function<std::string()> ExplainText;
    };
    // The crossword's answer-choice panel and buttons (WordPuzzleManager).
    struct WordPuzzleLink {
        std::vector<engine::SceneObject*>* btnAnswer = nullptr;
        engine::SceneObject** btnAnswerPanel = nullptr;
    };
    struct ChapterFourLink {
        std::function<void()> FinalQuiz;
    };
    static constexpr int32_t kChapterConditionQuiz = 3;
    static constexpr int32_t kChapterConditionNormalQuiz = 4;

    // Static so other managers and the hub find it; set only while its scene lives (RegisterInstance).
    static inline QuizManager* ins = nullptr;
    Condition condition = Condition::none;
    const engine::Template* fireworkYellowParticle = nullptr;   // cloned once per firework
    Quiz quiz;
    QuizChapterThree quizChapterThree;
    std::vector<QuizHiragana> quizHiragana;

private:
    std::string answerTemp;
    int32_t storyAnswerCount = 0;
    // Set at an attempt's first reading question when the learner has answered kana before:
    // its reading questions then ask what is due for review (quiz/kana_draw.h).
    bool reviewDraw = false;
    std::vector<int> askedThisAttempt;

public:
    std::vector<QuizStory> quizStory;

    ChapterTwoLink chapterTwo;
    ChapterThreeLink chapterThree;
    WordPuzzleLink wordPuzzle;
    ChapterFourLink chapterFour;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    // Keys 1-4 answer the question on screen as a tap on that choice would.
    void AnswerByDigit();
    // The buttons keys 1-4 press, in reading order (none while no such question shows).
    std::vector<engine::SceneObject*> DigitChoices() const;
    // Puts each choice's digit at its left end once the player has used a key.
    void ShowKeyHints(const std::vector<engine::SceneObject*>& choices);

    void OpenNormalQuiz(std::string mainTitle, int currentQuestionCount, int totalQuestionCount,
                        std::string question, std::vector<std::string> answer);
    void QuizNext_Support_ChapterOne();
    void QuizNext_Support_ChapterTwo();
    void QuizNext_Supprot_ChapterThree();
    // Chapter three's next step: the question number moves on, then the step above.
    void SentenceNext();
    void Btn_QuizNext();
    // Counts a right answer by condition and opens the explanation window; the caller has
    // written the explanation text.
    void ExplainWindow(bool correct);
    void ExplainWindow_Support_CorrectQuestion(int savePos);
    void EndQuiz();
    void Btn_SkipCrossword();
    void Btn_SkipChapterTwoNormalQuiz();

    void Quiz_RandomScript(bool hiraganaQuestion, bool normalQuestion, int questionArrayNum);
    void ChapterOneQuestionMake(bool hiraganaQuestion, bool normalQuestion, int questionArrayNum);

    // The celebration; the caller starts it (on this component or its own). Always acts on
    // the instance and always ends in EndQuiz.
    engine::Task MakeClearParticle(int fireCount, int fireRate);
    // Fireworks the celebration launches for a score: fireCount × fireRate, at most 15.
    static int FireworkCount(int fireCount, int fireRate);

    // True while the question on screen has been answered and the next one is not shown yet:
    // the answer buttons ignore taps then.
    bool IsAnswered() const;
    // A window of this engine stands on screen over the story: a question, its explanation,
    // the crossword's, the sentence quiz or the clear title.
    bool QuizOnScreen() const;
    // Puts the quiz engine back in its title state (part of the title reset): windows hidden,
    // counters restarted, the celebration stopped, fireworks removed.
    void ResetForTitle();
    // The kana buttons a reading's typing locks (every one a tap has listed), all at once.
    void SetKanaButtons(bool interactable);
    // The prologue's quiz phase: counters restarted, the first reading question.
    void OpenChapterOneQuiz();

    // The kana a reading question asks, drawn large under the question (hidden otherwise).
    engine::Label* askedKanaText = nullptr;
    // The score on the quiz-complete title ("4문제 중 3문제 정답"), empty when a quiz gives none.
    engine::Label* scoreText = nullptr;
    // Writes the score line the celebration shows before its fireworks.
    void ShowScore(int correct, int total);

    // Chapter two's normal-quiz skip button: shown only while that quiz runs.
    engine::SceneObject* chapterTwoSkipBtn = nullptr;
    // Where fireworks are cloned (a child of this object, drawn over the quiz windows).
    engine::SceneObject* fireworkLayer = nullptr;
    // Dims the scene behind a celebration (not its title), more for a better score.
    engine::CanvasGroup* duskGroup = nullptr;
    void HideDusk();

    // The prologue's kana tables as UTF-8 strings, 51 entries each, a space where the table
    // has no kana. False (and both left empty) while there is no Prologue.
    static bool ReadKanaTables(std::vector<std::string>& hiragana, std::vector<std::string>& yomigana);

    int32_t ChapterTwoCondition() const;
    int32_t ChapterThreeCondition() const;
};
