#pragma once
// Chapter two in four stages: the story "004_Episode02", the crossword, the story
// "005_Episode02-01" and a normal quiz of four questions, then the title. `condition` is the
// stage; the story engine hands over at a script's end (ScriptEnd), the quiz engine runs the
// crossword's and the normal quiz's windows and calls SecondStory after the crossword.
//
// Every start of the chapter begins afresh (stage, the normal quiz's counter), and the title
// reset puts the stage back to none, so the chapter's quiz steps never act in another
// chapter's quiz and a second pass in one run plays everything again.
//
// One instance, ChapterTwo::ins; the crossword scene's builder fills the fields.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"

class ChapterTwo : public engine::Component {
public:
    enum class Condition : int32_t { none = 0, story1 = 1, story2 = 2, quiz = 3, normalQuiz = 4 };

    // Index = question number - 1. The options of a question are comma-joined and shown as
    // they are (the spaces after 砂糖 included).
    struct NormalQuiz {
        std::vector<std::string> MainQuestion{
            "히요리가 주인공에게 풀어보라고 건네준 것은?",
            "외출이라는 단어를 일본어로 표현하면?",
            "다음 중에 인사말이 아닌 것은?",
            "히요리와 외출을 한 것은 무엇을 사기 위한 것이었나?",
        };
        std::vector<std::string> question{
            "クロスワード,クロスオーバー,クロスロード,クロスチェック",
            "お出前,お出まし,お出かけ,お出迎え",
            "おはよう,こんにちは,こんばんは,こんかいは",
            "塩,砂糖   ,醤油,みりん",
        };
        std::vector<std::string> answer{"クロスワード", "お出かけ", "こんかいは", "醤油"};
        std::vector<std::string> explain{
            "크로스워드퍼즐（クロスワードパズル）. 크로스워드（クロスワード）라고 줄여서 말합니다. "
            "한국에서는 낱말 퍼즐만 익숙하다보니 조금은 생소하시죠?",
            "お出かけ (외출)입니다만, 비슷비슷한 지문이 있어서 확실하게 외워두지 않으면 어려웠을지도 모르겠네요. "
            "이번 기회에 확실하게 외워두도록 하죠",
            "今回は는 [ 이번에는 / 이번은 ] 이라는 뜻입니다. おはよう는 아침인사. こんにちは는 점심인사.\u3000"
            "こんばんは는 저녁인사. 이제 기억 나시나요?",
            "醤油. (간장)을 사달라고 했는데, 한자가 어려워서 잘 기억하셨는지는 모르겠네요.",
        };
        int32_t questionAnswerCounter = 0;
    };

    // Static so other managers and the hub find it; set only while its scene lives (RegisterInstance).
    static inline ChapterTwo* ins = nullptr;
    Condition condition = Condition::none;
    NormalQuiz normalQuiz;

    void Awake() override;
    void OnDestroy() override;

    // Starts chapter two from the title.
    void Btn_FirstStory();
    // Opens the crossword: a fresh pass (the replay from the title comes here too).
    void OpenCrossWordQuiz();
    // The story after the crossword.
    void SecondStory();
    // The story engine's hand-off when a chapter-two script has reached its last line.
    void ScriptEnd();
    // Back to the title: no stage, the crossword closed.
    void ResetForTitle();

    static constexpr const char* kFirstScript = "004_Episode02";
    static constexpr const char* kSecondScript = "005_Episode02-01";
};
