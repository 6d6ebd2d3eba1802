#pragma once
// Chapter two's crossword: a grid of 6 rows by 16 columns built from three text assets (the
// letters, the question numbers, the answers and clues; crossword/crossword_data.h), the clue
// in the story's second text label and three answer buttons. A tap on a letter cell selects a
// question (Btn_CrossWord), a tap on an answer button judges it (Btn_CrossWordCheckAnswer).
//
// Every opening of the crossword starts a fresh pass: all letters hidden, every letter cell
// tappable, colours back to normal, no question answered. A cell stays tappable while one of
// the words through it is still open, so a word that crosses an answered one can always be
// selected. One instance, WordPuzzleManager::ins; the crossword scene's builder
// (crossword/crossword_scene.cpp) fills the fields.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "crossword/crossword_data.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"

namespace engine {
class Label;
class SceneObject;
} // namespace engine

class WordPuzzleManager : public engine::Component {
public:
    struct WordText {
        // The three files as loaded last: letter grid, number grid, answer table.
        std::array<std::string, 3> loaded;
        std::array<std::string, 2> episodeString{"Episode02_CrossWord01", ""};
        std::array<std::string, 2> episodeQuestion{"Episode02_CrossWord01_questionNum", ""};
        std::array<std::string, 2> answerQuestion{"Episode02_CrossWord01_answer", ""};
        // [question - 1][field]: field 1 the right answer, field 2 the clue.
        std::array<std::array<std::string, 3>, kCrosswordQuestions> chapterTwoExplainText;
    };

    // Static so other managers and the hub find it; set only while its scene lives (RegisterInstance).
    static inline WordPuzzleManager* ins = nullptr;
    engine::SceneObject* wordPuzzlePanel = nullptr;   // lays the cells out row by row
    // One cell: a Button with an Image, the letter Label on child 0, the number Label on
    // child 1, the verdict mark Label (○ right, × wrong, beside the number) on child 2, a
    // Btn_CrossWord.
    engine::Template cellTemplate;
    engine::SceneObject* subScriptNamePanel = nullptr;   // hidden while the crossword is open
    engine::SceneObject* btnAnswerPanel = nullptr;
    std::vector<engine::SceneObject*> btnAnswer;        // each: caption Label on child 0
    std::vector<engine::Color> correctColor;            // 0 right, 1 wrong: revealed letters
    // The verdict marks beside an answered question's number, by verdict: never colour alone.
    std::array<const char*, 2> verdictMark{"○", "×"};
    // Where the mark stands (px from the cell's left): after a one- or two-digit number.
    float markOffsetOneDigit = 26, markOffsetTwoDigits = 41;
    WordText wordText;
    std::array<std::array<engine::SceneObject*, kCrosswordColumns>, kCrosswordRows> btnBlock{};
    std::array<std::array<std::string, kCrosswordColumns>, kCrosswordRows> wordHorizon;
    int32_t questionNum = 0;   // the question selected last (0: none)
    std::string questionAnswer;

    // The look of a cell by state (scene data): pictures and tints.
    struct CellLook {
        std::string hidden = "ui/cell_crossword_blank.svg";
        std::string revealed = "ui/cell_crossword.svg";
        engine::Color selected{190, 226, 245, 255};    // the selected word's cells
        // A revealed cell's square, by verdict (0 right, 1 wrong): a pale tint of the letter's
        // colour, so a finished word reads as right or wrong at a glance.
        std::array<engine::Color, 2> verdictTint{engine::Color{228, 240, 252, 255}, engine::Color{253, 228, 214, 255}};
        engine::Color letter{59, 51, 64, 255};         // ink, before a verdict colours it
    };
    CellLook look;
    // Shows "answered / playable" while the crossword is open.
    engine::Label* progressText = nullptr;

    void Awake() override;
    void OnDestroy() override;

    // Hides the answer buttons and builds (or refreshes) the grid: a fresh pass.
    void StartCrosswordQuiz();
    void Input_Quiz(std::string fileName);
    // Builds the grid from parsed files (each fault logged): a fresh pass over what is sound.
    void BuildGrid(CrosswordGrid parsed);
    // Writes the solution letter at [x = row, y = column] into the cell's letter label.
    void CrossWordBlockTextDisplay(int32_t x, int32_t y);

    // The question a tap on the cell selects: its number while that question is open, else
    // the one open word through it; 0 for none.
    int32_t QuestionForCell(int row, int column, int32_t number) const;
    // Open: playable in this pass and not answered yet.
    bool IsOpen(int32_t question) const;
    // Called by the answer check once it has judged `question`: counts it as done and switches
    // off the cells no open word passes through any more. `verdict` 0 right, 1 wrong.
    void MarkAnswered(int32_t question, int verdict);
    // Shows the clue and the choices of an open question and makes it the one the answer
    // buttons judge.
    void SelectQuestion(int32_t question);
    // False when the files gave no crossword to play (see the log); the chapter goes on.
    bool HasPlayableGrid() const { return grid.lettersRead && grid.PlayableCount() > 0; }
    int PlayableCount() const { return grid.PlayableCount(); }
    int AnsweredCount() const;
    const CrosswordGrid& Grid() const { return grid; }

    // Back to the title: the answer panel and the selection gone, the name plate back.
    void ResetForTitle();
    // The clue (a heading, an empty line and up to three lines) takes the story's second label
    // in a smaller size while the crossword is open; false gives the story its own size back.
    void UseClueStyle(bool crossword);
    int clueFontSize = 38;
    float clueLineSpacing = 50;

private:
    void RefreshCell(int row, int column);
    void RefreshProgress();

    CrosswordGrid grid;
    bool clueStyled = false;
    int storyFontSize = 0;
    float storyLineSpacing = 0;
    std::array<bool, kCrosswordQuestions> answered{};
    // Each question's verdict in this pass: -1 open, 0 right, 1 wrong (the ○ / × by its number).
    std::array<int, kCrosswordQuestions> questionVerdict{};
    // Verdict shown at a revealed cell: -1 hidden, 0 right, 1 wrong (the word answered last).
    std::array<std::array<int, kCrosswordColumns>, kCrosswordRows> shownVerdict{};
};
