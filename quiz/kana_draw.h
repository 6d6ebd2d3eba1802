#pragma once
// The kana of a reading question when the learner has answered some before: the asked kana
// is the one most overdue for review, else the weakest of those missed, else any; three
// other kana with other readings stand beside it. Always four different kana with four
// different non-blank readings (お and を share 오, so never both).
#include <array>
#include <string>
#include <vector>

#include "game/kana_review.h"

struct KanaDrawTables {
    const std::vector<std::string>& hiragana;   // by table index, a space where there is none
    const std::vector<std::string>& readings;
    const std::vector<game::KanaRecord>& records;   // by the same index
};

// Table indexes of the four answers; the asked kana is the last (as the plain draw has it).
// `skip`: kana already asked in this attempt, taken only when nothing else is left. Empty
// when the tables hold fewer than four readings.
std::vector<int> ReviewDraw(const KanaDrawTables& t, int today, const std::vector<int>& skip);
