#pragma once
// The data linter's checks of chapter four's verb files (the tests and tools/lint_data run
// them): the shape the table reads (23 rows of 9 cells, an explanation line for each row and
// an explanation for every cell that shows text), and the forms themselves. Each verb row's
// eight forms are computed here from its dictionary form — the table is of godan verbs, so
// the class is godan — and compared with what the file holds, brackets included:
//   未然形+ない, 未然形+う, 連用形+ます, 連用形+て (音便), 終止形, 連体形+こと, 仮定形+ば, 命令形
// with the changing kana in brackets (書[か]ない, 書[い]て). The exceptions a learner meets
// first are the conjugator's own: 行く → 行[っ]て, ある → [な]い. The nine godan endings
// (う く ぐ す つ ぬ ぶ む る) must all be taught.
#include <array>
#include <optional>
#include <string>
#include <vector>

class VerbLint {
public:
    // The eight form cells of a godan verb, or nullopt when it does not end in a godan ending.
    static std::optional<std::array<std::string, 8>> GodanCells(const std::string& dictionaryForm);
    // Column 0 of a verb row: "書く（かく） 쓰다" or "ある 있다" gives 書く / ある.
    static std::string DictionaryForm(const std::string& verbCell);
    // Every fault of the two texts, as "file:line: message" lines.
    static std::vector<std::string> Check(const std::string& tableText, const std::string& explainText,
                                          const std::string& tableSource, const std::string& explainSource);
    // Loads both assets by name, as the game does, and checks them.
    static std::vector<std::string> CheckAssets();
};
