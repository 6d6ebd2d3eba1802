/*
 * Checks the two verb texts against the shape VerbTable reads and against conjugations worked out
 * here. Check starts with the faults VerbTable::Read reports, then walks the raw lines again,
 * because the forms are compared in the file's own bracket notation, before Highlight adds colour
 * tags. In each complete verb row DictionaryForm cuts the verb from column 0, GodanCells builds
 * its eight forms, and each cell that differs becomes a fault. Faults are collected as text, so
 * one bad row does not stop the rest.
 */
#include "chapter4/verb_lint.h"

#include <set>

#include "chapter4/verb_table.h"
#include "story/story_ruby.h"
#include "engine/platform/resources.h"
#include "engine/text/utf8.h"

namespace {

// The five kana of each godan ending's row, あ段 to お段 (う-verbs take わ in 未然形).
struct Row {
    char32_t ending;
    // Ordered by vowel, a i u e o, so kana[2] is the ending itself; GodanCells picks the vowel a
    // form needs by these indexes.
    const char* kana[5];
};
constexpr Row kRows[] = {
    {U'う', {"わ", "い", "う", "え", "お"}}, {U'く', {"か", "き", "く", "け", "こ"}},
    {U'ぐ', {"が", "ぎ", "ぐ", "げ", "ご"}}, {U'す', {"さ", "し", "す", "せ", "そ"}},
    {U'つ', {"た", "ち", "つ", "て", "と"}}, {U'ぬ', {"な", "に", "ぬ", "ね", "の"}},
    {U'ぶ', {"ば", "び", "ぶ", "べ", "ぼ"}}, {U'む', {"ま", "み", "む", "め", "も"}},
    {U'る', {"ら", "り", "る", "れ", "ろ"}},
};

// The て form's sound change: the kana in brackets and what follows it.
std::pair<std::string, std::string> TeForm(char32_t ending)
{
    // Only endings found in kRows are passed in, so the default is reached by す alone. 読む gives
    // 読[ん]で, 話す gives 話[し]て.
    switch (ending) {
    case U'う': case U'つ': case U'る': return {"っ", "て"};
    case U'ぬ': case U'ぶ': case U'む': return {"ん", "で"};
    case U'く': return {"い", "て"};
    case U'ぐ': return {"い", "で"};
    default: return {"し", "て"};   // す: no sound change
    }
}

} // namespace

// Swaps the last kana for another of its row: 書く has the stem 書 and gives 書[か]ない, 書[こ]う, 書[き]ます,
// 書[い]て, 書[く], 書[く]こと, 書[け]ば, 書[け]. The verb class is not tested, so 食べる would be conjugated as
// godan too.
std::optional<std::array<std::string, 8>> VerbLint::GodanCells(const std::string& dictionaryForm)
{
    std::u32string cps = engine::DecodeUtf8(dictionaryForm);
    if (cps.size() < 2 && dictionaryForm != "ある") return std::nullopt;
    const Row* row = nullptr;
    for (const Row& r : kRows)
        if (!cps.empty() && cps.back() == r.ending) row = &r;
    if (!row) return std::nullopt;
    const std::string stem = engine::EncodeUtf8(cps.substr(0, cps.size() - 1));
    auto mark = [&stem](const std::string& kana, const std::string& rest) { return stem + "[" + kana + "]" + rest; };
    std::pair<std::string, std::string> te = TeForm(row->ending);
    if (dictionaryForm == "行く") te = {"っ", "て"};   // 行いて is never said
    // The order is that of table columns 1 to 8, because Check compares entry k with cell k + 1.
    std::array<std::string, 8> cells{
        mark(row->kana[0], "ない"), mark(row->kana[4], "う"), mark(row->kana[1], "ます"),
        mark(te.first, te.second),  mark(row->kana[2], ""),   mark(row->kana[2], "こと"),
        mark(row->kana[3], "ば"),   mark(row->kana[3], ""),
    };
    if (dictionaryForm == "ある") cells[0] = "[な]い";   // not あらない
    return cells;
}

std::string VerbLint::DictionaryForm(const std::string& verbCell)
{
    size_t end = verbCell.find("（");
    // The earlier of the two stops wins. With neither present both searches give npos, and substr
    // then returns the whole cell.
    end = std::min(end, verbCell.find(' '));
    return verbCell.substr(0, end);
}

std::vector<std::string> VerbLint::Check(const std::string& tableText, const std::string& explainText,
                                         const std::string& tableSource, const std::string& explainSource)
{
    // What the game itself reports: rows, cells, explanation lines.
    std::vector<std::string> faults =
        VerbTable::Read(tableText, explainText, VerbTable::kRows, tableSource, explainSource).faults;
    const std::vector<std::string> table = VerbTable::Lines(tableText);
    const std::vector<std::string> explain = VerbTable::Lines(explainText);
    // Read stops at its row count and says nothing of surplus lines, so they are reported here,
    // once, at the first of them.
    if (table.size() > VerbTable::kRows)
        faults.push_back(VerbTable::Where(tableSource, VerbTable::kRows) + ": rows past the 23 the table shows");

    std::set<char32_t> endings;
    for (size_t i = 0; i < table.size() && i < VerbTable::kRows; ++i) {
        const std::vector<std::string> cells = VerbTable::Cells(table[i]);
        const std::vector<std::string> notes =
            i < explain.size() ? VerbTable::Explanations(explain[i]) : std::vector<std::string>();
        for (size_t c = 0; c < notes.size(); ++c)
            for (const std::string& fault : StoryRubyFaults(notes[c]))
                faults.push_back(VerbTable::Where(explainSource, i) + ": explanation " + std::to_string(c + 1) + ": " + fault);
        // When the whole explanation line is absent Read has already said so, and its cells are
        // not listed one by one.
        for (size_t c = 0; c < cells.size() && c < VerbTable::kColumns; ++c)
            if (!cells[c].empty() && (c >= notes.size() || notes[c].empty()) && i < explain.size())
                faults.push_back(VerbTable::Where(explainSource, i) + ": no explanation for cell " + std::to_string(c + 1) +
                                 " \"" + cells[c] + "\"");
        // Header rows hold no verb, and a wrong cell count is already among Read's faults. The
        // comparison below indexes up to cells[8], so it needs the full nine.
        if (i < VerbTable::kHeaderRows || cells.size() != VerbTable::kColumns) continue;

        const std::string verb = DictionaryForm(cells[0]);
        std::optional<std::array<std::string, 8>> expected = GodanCells(verb);
        if (!expected) {
            faults.push_back(VerbTable::Where(tableSource, i) + ": \"" + verb + "\" does not end in a godan ending (う く ぐ す つ ぬ ぶ む る)");
            continue;
        }
        // GodanCells has accepted the verb, so it is not empty and back() is valid.
        endings.insert(engine::DecodeUtf8(verb).back());
        // Messages count cells from one: k = 0 compares cells[1] and is reported as cell 2.
        for (size_t k = 0; k < 8; ++k)
            if (cells[k + 1] != (*expected)[k])
                faults.push_back(VerbTable::Where(tableSource, i) + ": cell " + std::to_string(k + 2) + " of " + verb + " is \"" +
                                 cells[k + 1] + "\", the conjugation gives \"" + (*expected)[k] + "\"");
    }
    // Rows skipped above add nothing to the set, so an ending whose only verb sits in a malformed
    // row is listed as missing too.
    std::string missing;
    for (const Row& r : kRows)
        if (!endings.count(r.ending)) engine::AppendUtf8(missing, r.ending);
    if (!missing.empty()) faults.push_back(tableSource + ": no verb ends in " + missing + ": the table teaches all nine endings");
    return faults;
}

std::vector<std::string> VerbLint::CheckAssets()
{
    const std::string tableSource = VerbTable::SourceName(VerbTable::kTableAsset);
    const std::string explainSource = VerbTable::SourceName(VerbTable::kExplainAsset);
    std::optional<std::string> table = engine::Resources::LoadTextAsset(VerbTable::kTableAsset);
    std::optional<std::string> explain = engine::Resources::LoadTextAsset(VerbTable::kExplainAsset);
    std::vector<std::string> faults;
    if (!table) faults.push_back(tableSource + ": missing");
    if (!explain) faults.push_back(explainSource + ": missing");
    // Both absences are reported together; the contents are checked only when both texts were
    // loaded.
    if (!table || !explain) return faults;
    return Check(*table, *explain, tableSource, explainSource);
}
