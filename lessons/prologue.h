#pragma once
// The prologue, chapter one: three story scripts with two fifty-sound lessons between them,
// ending in the chapter one quiz. `progress` is the phase; CheckProgress shows what a phase
// needs. The story engine moves the phase on at a script's end (GameManager::EpisodeOne);
// the lesson panels' next buttons load the following script.
//
// Lesson one is two grids of tappable kana (hiragana and katakana) built once on the first
// frame; lesson two is a row panel of five cells that reveals the hiragana a row at a time,
// with previous and next buttons. The kana tables in `aiueo` are also what the chapter one
// quiz draws its reading questions from.
//
// One instance, Prologue::ins; the lessons scene's builder (lessons/lessons_scene.cpp) fills
// the fields.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene.h"
#include "engine/core/task.h"

namespace engine {
class Button;
class SceneObject;
} // namespace engine

class MainTitle;

class Prologue : public engine::Component {
public:
    enum class Progress : int32_t { none = 0, story1 = 1, study1 = 2, story2 = 3, study2 = 4, quiz = 5 };

    // The row panel and the three kana tables, index for index; " " marks a table gap.
    struct Aiueo {
        engine::SceneObject* FifthUm_MainObj = nullptr;
        // Five cells, each with a CanvasGroup, a Button and its kana Label on child 0.
        std::vector<engine::SceneObject*> aiueo_Obj;
        std::array<std::string, 51> hiragana_Char{
            "あ", "い", "う", "え", "お", "か", "き", "く", "け", "こ",
            "さ", "し", "す", "せ", "そ", "た", "ち", "つ", "て", "と",
            "な", "に", "ぬ", "ね", "の", "は", "ひ", "ふ", "へ", "ほ",
            "ま", "み", "む", "め", "も", "や", " ",  "ゆ", " ",  "よ",
            "ら", "り", "る", "れ", "ろ", "わ", "ゐ", " ",  "ゑ", "を",
            "ん"};
        // One longer than the others: ヴ at 51 is never shown or read.
        std::array<std::string, 52> katakana_Char{
            "ア", "イ", "ウ", "エ", "オ", "カ", "キ", "ク", "ケ", "コ",
            "サ", "シ", "ス", "セ", "ソ", "タ", "チ", "ツ", "テ", "ト",
            "ナ", "ニ", "ヌ", "ネ", "ノ", "ハ", "ヒ", "フ", "ヘ", "ホ",
            "マ", "ミ", "ム", "メ", "モ", "ヤ", " ",  "ユ", " ",  "ヨ",
            "ラ", "リ", "ル", "レ", "ロ", "ワ", "ヰ", " ",  "ヱ", "ヲ",
            "ン", "ヴ"};
        // ゐ and ゑ (46, 48) have no reading of their own here: a tap on them says they are
        // old kana and how they were read.
        std::array<std::string, 51> yomigana_Char{
            "아", "이", "우", "에", "오", "카", "키", "쿠", "케", "코",
            "사", "시", "스", "세", "소", "타", "치", "츠", "테", "토",
            "나", "니", "누", "네", "노", "하", "히", "후", "헤", "호",
            "마", "미", "무", "메", "모", "야", " ",  "유", " ",  "요",
            "라", "리", "루", "레", "로", "와", " ",  " ",  " ",  "오",
            "응"};
        // Around the reading; the particle after it (라고 or 이라고) follows the reading's last
        // sound (lessons/kana_reading.h).
        std::array<std::string, 2> publicNotice{" 문자는 [", "]"};
    };

    // The lesson-one grids: cells cloned from FifthUm_Btn, kept in table order.
    struct Alphabet {
        engine::SceneObject* hiragana_Panel = nullptr;
        engine::SceneObject* katakana_Panel = nullptr;
        // One cell: a Button with an Image, its kana Label on child 0.
        engine::Template FifthUm_Btn;
        std::vector<engine::SceneObject*> hiragana_Obj;
        std::vector<engine::SceneObject*> katakana_Obj;
    };

    MainTitle* mainTitle = nullptr;
    Progress progress = Progress::none;
    // Static so other managers and the hub find it; set only while its scene lives (RegisterInstance).
    static inline Prologue* ins = nullptr;
    engine::SceneObject* FifthyUmObj = nullptr;   // the lesson-one panel
    bool hasNextEpisode = false;
    Aiueo aiueo;
    std::array<engine::Button*, 2> btnFifthUm{};  // row panel: previous, next
    Alphabet alphabet;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The prologue's part of the title reset: no phase, no episode pending.
    void ResetForTitle();
    // A lesson is on screen (study1, or study2 before its next button): its buttons act only then.
    bool InLesson() const;
    // A chapter-one story script reached its end: on to the lesson or quiz that follows.
    void ScriptEnded();
    // Shows what the current phase needs; a value outside the enumeration does nothing.
    void CheckProgress();
    void CheckProgress_Supporter(bool mainTitlePanel, bool mainTitleBackground, bool fifthyUmObjActive,
                                 bool fifthUmObj, bool canTouch);
    // Lesson one's next button: on to "002_Prologue_Study".
    void Btn_50umNextFlow();
    // Lesson two's next button: on to "003_Prologue_Quiz"; the quiz follows its end.
    void Btn_5AlphabetNextFlow();
    // Row panel navigation: true one row back, false one row on.
    void Btn_Alphabet_5NextPrevious(bool Previous);

    // Builds the lesson-one grids; once, on the first frame.
    void FifthUm_Display();
    // Each hiragana cell's mastery mark (child "Mastery") from the kana review store: 1 to 3
    // dots, none for a kana never answered right since its last miss.
    void ShowMastery();
    // Row title from fifthUm ("あ행" … "그 외"); other values leave it as it is.
    void FifthUm_OpenSupport();
    // waitTime 0 hides the five cells; otherwise reveals the row from fifthUm, a cell every
    // waitTime/2 seconds, each fading in over waitTime. Runs on this component.
    engine::Task Aiueo_Open(float waitTime, bool hiragana);

    // Index of the next kana the row panel shows (only the navigation snaps it to a row).
    int32_t FifthUm() const { return fifthUm; }
    void SetFifthUm(int32_t index) { fifthUm = index; }


private:
    int32_t fifthUm = 0;
};
