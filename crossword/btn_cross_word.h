#pragma once
// One crossword cell: a tap selects the question of the cell (WordPuzzleManager::
// QuestionForCell): its number while that question is open, else the one open word through
// the cell; a cell at a crossing of two open words without a number of its own does nothing.
// The choices of every question live once in CrosswordTables::Choices().
#include <cstdint>

#include "engine/core/component.h"

class Btn_CrossWord : public engine::Component {
public:
    int32_t num = 0;       // the question the cell's number selects; 0 for none
    bool isWork = false;   // true once the cell has taken its place

    void TakePlace(int row, int column, int32_t number);
    int Row() const { return row; }
    int Column() const { return column; }

    // The cell's tap handler.
    void Btn_SelectQuestion();

private:
    int row = 0;
    int column = 0;
};
