/*
 * Turns two comma-separated texts into the rows the verb table shows. Read splits both with Lines,
 * pairs table row i with explanation line i, cuts them with Cells and Explanations, and passes
 * each piece through Highlight. Irregular input does not make it fail: rows are padded with empty
 * strings and the problems are listed in `faults`.
 */
#include "chapter4/verb_table.h"

#include "engine/core/split.h"
#include "engine/core/text_lines.h"

// Takes an index from zero and prints a line number from one: index 3 gives "source:4".
std::string VerbTable::Where(const std::string& source, size_t line)
{
    return source + ":" + std::to_string(line + 1);
}

std::vector<std::string> VerbTable::Lines(const std::string& text)
{
    // Rows stand in fixed places and cells keep their spaces: nothing trimmed or skipped.
    std::vector<std::string> lines;
    for (const engine::TextLine& l : engine::TextLines(text, "", {false, engine::LineRules::Comment::none, false}).All())
        lines.emplace_back(l.text);
    return lines;
}

// "書[か]ない" becomes "書[<color=yellow>か</color>]ない", while "[日本:にほん]" passes through unchanged.
std::string VerbTable::Highlight(std::string text)
{
    // A reading, [base:reading], is left for the label's ruby; every other bracket lights up.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '[') {
            // npos is the largest size_t, so a missing colon fails colon < close and a missing
            // next bracket passes next > close. Only an absent close needs its own test.
            const size_t close = text.find(']', i), colon = text.find(':', i), next = text.find('[', i + 1);
            if (close != std::string::npos && colon < close && next > close) {
                out += text.substr(i, close - i + 1);
                // The closing bracket is already copied; skipping it keeps the branch below from
                // adding a stray </color>.
                i = close;
                continue;
            }
            out += "[<color=yellow>";
        } else if (text[i] == ']') {
            out += "</color>]";
        } else {
            out += text[i];
        }
    }
    return out;
}

std::vector<std::string> VerbTable::Cells(const std::string& line)
{
    std::vector<std::string> parts = engine::Split(line, ',');
    // "a,b," gives a and b, but "a,b" gives only a. A row of nine without its final comma
    // therefore counts as eight and is reported by Read.
    parts.pop_back();   // after the last comma (or the whole line when there is none)
    return parts;
}

std::vector<std::string> VerbTable::Explanations(const std::string& line)
{
    std::vector<std::string> parts = engine::Split(line, ',');
    // What follows a trailing comma is no explanation; a last part without a comma is.
    if (parts.size() > kColumns || parts.back().empty()) parts.pop_back();
    return parts;
}

std::string VerbTable::SourceName(const std::string& asset) { return "data/lessons/" + asset + ".txt"; }

VerbTableRead VerbTable::Read(const std::string& tableText, const std::string& explainText, size_t rowCount,
                              const std::string& tableSource, const std::string& explainSource)
{
    VerbTableRead out;
    const std::vector<std::string> table = Lines(tableText);
    const std::vector<std::string> explain = Lines(explainText);
    if (table.size() < rowCount)
        out.faults.push_back(Where(tableSource, table.size()) + ": no row; the table needs " +
                             std::to_string(rowCount) + " rows, the file has " + std::to_string(table.size()));
    for (size_t i = 0; i < rowCount; ++i) {
        VerbSources row;
        // Filled to nine columns up front, so a short or missing line still leaves each column
        // valid to index.
        row.sources.assign(kColumns, "");
        row.explains.assign(kColumns, "");
        if (i < table.size()) {
            std::vector<std::string> cells = Cells(table[i]);
            if (cells.size() != kColumns)
                out.faults.push_back(Where(tableSource, i) + ": " + std::to_string(cells.size()) +
                                     " cells, a row needs 9, each followed by a comma");
            for (size_t j = 0; j < cells.size() && j < kColumns; ++j) row.sources[j] = Highlight(cells[j]);
        }
        if (i < explain.size()) {
            std::vector<std::string> parts = Explanations(explain[i]);
            if (parts.size() < kColumns)
                out.faults.push_back(Where(explainSource, i) + ": " + std::to_string(parts.size()) +
                                     " explanations, a row needs 9");
            for (size_t j = 0; j < parts.size() && j < kColumns; ++j) row.explains[j] = Highlight(parts[j]);
        } else if (i < table.size()) {
            // Raised only where the table has a row; a line absent from both texts is covered by
            // the row shortage above.
            out.faults.push_back(Where(explainSource, i) + ": no explanation line for table row " +
                                 std::to_string(i + 1));
        }
        out.rows.push_back(std::move(row));
    }
    return out;
}
