#pragma once
// Chapter three: two story episodes around the place words ここ / そこ / あそこ / どこ, an
// explanation panel the first episode's cues show and hide ("301"/"310" the near-middle-far
// diagram, "302"/"320" the nouns), and the sentence quiz between the episodes: a Korean
// sentence is rebuilt in Japanese by choosing a place word and a noun in two drop-downs.
//
// The quiz runs in the quiz engine's windows (QuizManager owns the counters, the check
// button's verdict, the explanation and the celebration); this component builds each
// question, and closes the quiz after the last one. The rules it follows (word lists,
// sentences, the draw, the check) are in chapter3/sentence_rules.h.
//
// One instance, ChapterThree::ins; chapter3/chapter_three_scene.cpp fills the fields.
#include <cstdint>
#include <string>
#include <vector>

#include "chapter3/sentence_rules.h"
#include "engine/core/component.h"
#include "engine/core/task.h"

namespace engine {
class Label;
class SceneObject;
} // namespace engine

class ChapterThree : public engine::Component {
public:
    enum class Condition : int32_t { none = 0, story1 = 1, story2 = 2, quiz = 3, normalQuiz = 4 };

    struct SentenceExplain {
        engine::SceneObject* mainObj = nullptr;
        std::vector<engine::SceneObject*> firstExplainObj;    // the near / middle / far diagram
        std::vector<engine::SceneObject*> secondExplainObj;   // the nouns with their meanings
        engine::Label* explainText = nullptr;
    };

    // Static so other managers and the hub find it; set only while its scene lives (RegisterInstance).
    static inline ChapterThree* ins = nullptr;
    Condition condition = Condition::none;
    std::vector<std::string> quizPlaceOneFirstJPN{"ここ", "そこ", "あそこ", "どこ"};
    std::vector<std::string> quizPlaceOneSecondJPN{"本", "ベッド", "いす", "つくえ"};
    std::vector<std::string> quizPlaceOneFirstKOR{"여기", "거기", "저기", "어디"};
    std::vector<std::string> quizPlaceOneSecondKOR{"책", "침대", "의자", "책상"};

private:
    int32_t nowQuizNum = 0;

public:
    std::string quizPlaceQuestionString;
    std::string quizPlaceAnswerString;
    bool nextEpisode = false;
    engine::SceneObject* subCharaNamePanel = nullptr;   // child 0 carries the name label
    engine::SceneObject* sentenceFirstQuiz = nullptr;   // hidden when the second episode starts
    SentenceExplain sentenceExplain;
    // The Japanese sentence frame around the drop-downs: "に" between them, then this tail.
    engine::Label* sentenceTailText = nullptr;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void Btn_FirstStory();
    // Builds and shows the next question, or closes the quiz after the last one.
    void QuizSentence();
    void SecondEpisode();
    // Leaves the quiz: the title in a replay, else the second episode.
    void Btn_SkipQuizSentence();
    // A story script ended in chapter three: the quiz after the first, the title after the second.
    void ScriptEnded();

    // The check button's side of the answer: records the captions in quizPlaceQuestionString
    // and says whether they are the pair asked for.
    bool CheckSentence(const std::string& placeCaption, const std::string& nounCaption);
    // The explanation shown after an answer: the four words, then the right pair.
    std::string ExplainText() const;

    // Story cues "301" / "310" / "302" / "320".
    void ShowExplain(int set, bool shown);

    // Part of the title reset: panels hidden, open lists closed, tasks stopped, condition none.
    void ResetForTitle();

    static constexpr const char* kFirstScript = "006_Episode03-01";
    static constexpr const char* kSecondScript = "007_Episode03-02";
    static constexpr const char* kFirstExplain =
        "주인공이 좌측에 있고 히요리의 방향을 보면서,\n서로의 거리에 따른 사용법을 기억해주세요.";
    static constexpr const char* kSecondExplain =
        "한번에 많은 단어가 나열되어 있더라도 억지로 외우려 하지 마세요.\n쉽게 외워지는 것부터 천천히 꾸준히 "
        "하시는 게 중요합니다.";

    // The pairs this quiz asks, in order (drawn when the quiz opens).
    const std::vector<sentence::Pair>& QuestionOrder() const { return questionOrder; }

private:
    void OpenQuiz();
    void CloseQuiz();
    void CloseLists();
    sentence::WordLists Lists() const;

    std::vector<sentence::Pair> questionOrder;
};
