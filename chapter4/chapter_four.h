#pragma once
// Chapter four: two story episodes with the five-step verb table between them, then the
// final free-answer quiz. `condition` is the phase the story engine reads when a script ends.
//
// The verb table is a grid of 7 display rows by 9 cells (3 header rows, then 4 verbs a page
// over 5 pages) read from two text assets (chapter4/verb_table.h). Every cell is a button;
// a press shows that cell's explanation in the explanation box. The grid is built once, the
// first time the component is enabled; a cell's background follows the text it shows on the
// current page (its row's colour, or clear when the cell is empty).
//
// The final quiz asks four questions in Japanese. Each question's button stores the answer
// typed so far under "finalAnswer<n>" and switches the question between Japanese and Korean.
// A composition still being typed is never stored; an answer of spaces only is stored empty,
// and an answer is cut at 500 characters. The finish button reports the chapter's end (or
// its replay) and goes back to the title.
//
// One instance, ChapterFour::ins; the chapter's scene builder (chapter4/chapter4_scene.cpp)
// fills the fields.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "chapter4/verb_table.h"
#include "engine/core/component.h"
#include "engine/core/scene.h"

namespace engine {
class InputField;
class Label;
class SceneObject;
} // namespace engine

class ChapterFour : public engine::Component {
public:
    enum class Condition : int32_t { none = 0, story1 = 1, story2 = 2, quiz = 3, normalQuiz = 4 };

    // The cells of one display row, by column.
    struct VerbWidth {
        std::vector<engine::SceneObject*> widthObj = std::vector<engine::SceneObject*>(9, nullptr);
    };

    // Static so other managers and the hub find it; set only while its scene lives (RegisterInstance).
    static inline ChapterFour* ins = nullptr;
    Condition condition = Condition::none;
    std::string fiveVerbApplicationSource;    // the table text, loaded on the first enable
    std::string fiveVerbApplicationExplain;   // the explanation text
    engine::SceneObject* fiveVerbObj = nullptr;       // the verb-table lesson panel
    engine::SceneObject* verbsWidthTrans = nullptr;   // parent of the row objects
    // One cell: a Button with a Btn_FiveVerb and an Image; child 0 holds its Label.
    engine::Template verbsWidthPanel;
    engine::Template verbsHeightPanel;                // one row container
    std::vector<VerbWidth> verbsObj;
    engine::Label* fiveVerbPageText = nullptr;
    const int32_t widthLimit = 9;
    const int32_t heightLimit = 7;
    const int32_t defaultNum = 4;
    std::vector<VerbSources> chapterFourAppSource;    // its length is the rows read (23)
    engine::SceneObject* quizExplainObj = nullptr;    // child 0 holds the explanation Label
    // Where the grid's cells go: column widths and row heights in px, the gap between them.
    struct GridLayout {
        std::vector<float> columnWidth;
        std::vector<float> rowHeight;
        std::vector<int> rowFontSize;   // label size by display row; missing keeps the template's
        float gap = 4;
    } gridLayout;

    engine::SceneObject* finalQuizObj = nullptr;
    std::vector<engine::Label*> finalQuestionText;          // initial texts: the Korean questions
    std::vector<engine::InputField*> finalAnswerInputField;

    // Background of each kind of row: header rows, rows 3-4; rows 5-6 keep the template's.
    static constexpr engine::Color kHeaderCell{128, 255, 0, 128};
    static constexpr engine::Color kUpperVerbCell{128, 64, 0, 128};
    static constexpr size_t kAnswerLimit = 500;   // characters an answer keeps

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    // From the title's chapter start: the first episode.
    void Btn_FirstStory();
    // Page buttons: true the next page, false the previous one (wrapping round).
    void Btn_NextFiveVerb(bool nextPrevious);
    // Closes the table and starts the second episode.
    void Btn_NextStep();
    // Script code "401": the table opens while the first episode goes on.
    void OpenVerbTableByCode();
    // The story engine's hand-off at the end of a chapter-four script: story1 opens the table,
    // story2 sets the chapter to final and opens the final quiz.
    void ScriptEnded();
    int32_t NowPage() const { return nowPage; }
    int32_t MaxPage() const { return maxPage; }
    // The table row display row r shows on the current page; false past the list's end.
    bool TableRowAt(size_t r, size_t& row) const;

    // Opens the final quiz, filling each field from its stored answer.
    void FinalQuiz();
    // Question button; quizNum is "0" to "3".
    void Btn_CheckFinalQuizAnswer(std::string quizNum);
    // The finish button: the achievement, then the title.
    void Btn_FinalQuizSkip();

    // Reads the rows from the two texts and shows the current page (the first enable does this
    // with the assets). Faults go to the log, one line each.
    void LoadTable(const std::string& tableText, const std::string& explainText);
    // Title state: both panels and the explanation box hidden, an unfinished typing dropped
    // (fields show their stored answers again), nothing stored.
    void ResetForTitle();
    // The text a question's answer is stored as: spaces only -> empty, cut at 500 characters.
    static std::string StoredAnswer(const std::string& typed);
    static std::string AnswerKey(int question) { return "finalAnswer" + std::to_string(question); }
    const std::string& QuestionJapanese(size_t n) const { return finalQuestion_jpn[n]; }
    const std::string& QuestionKorean(size_t n) const { return finalQuestion_kor[n]; }

private:
    void BuildGrid();
    void ShowPage();
    void ShowCell(size_t r, size_t c, const std::string& text);

    int32_t nowPage = 1;
    int32_t maxPage = 5;
    bool built = false;
    std::vector<engine::Color> rowColour;   // a shown cell's background, by display row

    std::array<bool, 4> finalquizChecker{};
    std::array<bool, 4> isChangeLanguage{};
    std::array<std::string, 4> finalQuestion_kor;
    std::array<std::string, 4> finalQuestion_jpn{
        "  <color=yellow>1</color>. 日本はどうでしたか？",
        "  <color=yellow>2</color>. ホームステイすると言われてすごく緊張したんですが、お兄ちゃんがいい人で良かったです。",
        "  <color=yellow>3</color>. 韓国に遊びに行ったら案内してもらえますか？（笑）",
        "  <color=yellow>4</color>. お気を付けてお帰りください。私のわがままに付き合ってくれてありがとうございました。"};
    std::array<std::string, 4> answerQuestion;
    // The Japanese questions with readings over their kanji, for a label that carries ruby_text;
    // without the readings each is exactly its finalQuestion_jpn.
    std::array<std::string, 4> finalQuestionReading{
        "  <color=yellow>1</color>. [日本:にほん]はどうでしたか？",
        "  <color=yellow>2</color>. ホームステイすると[言:い]われてすごく[緊張:きんちょう]したんですが、お[兄:にい]ちゃんがいい[人:ひと]で[良:よ]かったです。",
        "  <color=yellow>3</color>. [韓国:かんこく]に[遊:あそ]びに[行:い]ったら[案内:あんない]してもらえますか？（[笑:わら]）",
        "  <color=yellow>4</color>. お[気:き]を[付:つ]けてお[帰:かえ]りください。[私:わたし]のわがままに[付:つ]き[合:あ]ってくれてありがとうございました。"};
    // Question n's label in Korean or in Japanese (with its readings where the label has ruby).
    void ShowQuestion(size_t n, bool korean);
};
