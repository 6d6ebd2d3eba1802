#pragma once
// Chapter two's crossword as data. The game holds three fixed tables: the cells each
// question's word fills (in reveal order), the three choices of each question and the
// explanation shown after it. Three text files give the rest:
//   letter grid   6 lines of 16 comma-separated fields: a letter, or empty for a block
//   number grid   the same shape: empty, or the question number 1..14 the cell shows
//   answer table  14 lines: a field not read, the right answer (one of the three choices),
//                 the clue, whose lines are separated by "|"
// Parsing keeps what is sound and reports every fault once as "<file>:<line>: <what>"; a
// carriage return before a line feed is dropped. Nothing here touches the scene.
#include <array>
#include <string>
#include <vector>

constexpr int kCrosswordRows = 6;
constexpr int kCrosswordColumns = 16;
constexpr int kCrosswordQuestions = 14;

struct CrosswordCell {
    int row = 0;
    int column = 0;
    bool operator==(const CrosswordCell&) const = default;
};

struct CrosswordWord {
    std::vector<CrosswordCell> cells;   // in reveal order
    std::string word;                   // the letters the grid holds there
};

class CrosswordTables {
public:
    // Question q (1..14) at index q - 1.
    static const std::array<CrosswordWord, kCrosswordQuestions>& Words();
    static const std::array<std::array<std::string, 3>, kCrosswordQuestions>& Choices();
    static const std::array<std::string, kCrosswordQuestions>& Explanations();
    // Questions whose word holds the cell, in question order (none for a block).
    static std::vector<int> QuestionsAt(int row, int column);
};

struct CrosswordFileNames {
    std::string letters = "Episode02_CrossWord01";
    std::string numbers = "Episode02_CrossWord01_questionNum";
    std::string answers = "Episode02_CrossWord01_answer";
};

struct CrosswordGrid {
    using Row = std::array<std::string, kCrosswordColumns>;
    std::array<Row, kCrosswordRows> letters;                  // "" is a block
    std::array<std::array<int, kCrosswordColumns>, kCrosswordRows> numbers{};   // 0: none
    // Fields 0, 1 and 2 of each answer line: unread, right answer, clue.
    std::array<std::array<std::string, 3>, kCrosswordQuestions> answers;
    // The letter grid was read whole (all six rows): without it there is no crossword.
    bool lettersRead = false;
    // The question has an answer line whose answer is one of its choices.
    std::array<bool, kCrosswordQuestions> answerSound{};
    std::vector<std::string> faults;

    // Playable: the grid was read, the answer is sound and every cell of the word holds a letter.
    bool Playable(int question) const;
    int PlayableCount() const;
};

// `*Source` names the file in fault lines ("data/lessons/Episode02_CrossWord01.txt").
// A file that could not be read is passed as nullptr and reported once.
CrosswordGrid ParseCrossword(const std::string* letterText, const std::string& letterSource,
                             const std::string* numberText, const std::string& numberSource,
                             const std::string* answerText, const std::string& answerSource);

// Loads the three text assets by name as the game does and parses them.
CrosswordGrid LoadCrossword(const CrosswordFileNames& names = {});

// What the linter adds to the parse faults: the words of the fixed table stand at their cells,
// every number stands on a cell of its own question's word, and every question carries a number,
// so each can be selected for as long as it is open.
std::vector<std::string> CheckCrosswordLayout(const CrosswordGrid& grid, const std::string& letterSource,
                                              const std::string& numberSource);
