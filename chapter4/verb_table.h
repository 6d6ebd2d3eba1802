#pragma once
// The two text assets of chapter four's verb table, read the way the table shows them.
//
// "Episode04_fiveVerbApplication": line i is table row i; each line is cut at commas and every
// part but the last is a cell, so a row is nine cells, each followed by a comma (what follows
// the ninth comma, such as a carriage return, is ignored). Rows 0-2 are the header rows,
// then four verbs a page.
// "Episode04_fiveVerbApplication_explain": line i holds the nine explanations of table row i,
// cut at commas the same way (a last part without a comma after it counts).
//
// In both, "[" becomes "[<color=yellow>" and "]" becomes "</color>]": bracketed text is drawn
// yellow with its brackets kept. A bracket with a colon, [友達:ともだち], is a reading for the
// label's ruby and is left as it is. A faulty line gives one fault naming file and line and reads
// as what is sound in it, the missing cells empty.
#include <cstddef>
#include <string>
#include <vector>

// One table row: the cell texts and their explanations, nine slots each.
struct VerbSources {
    std::vector<std::string> sources;
    std::vector<std::string> explains;
};

struct VerbTableRead {
    std::vector<VerbSources> rows;     // exactly the count asked for
    std::vector<std::string> faults;   // "data/lessons/....txt:5: 8 cells, a row needs 9"
};

class VerbTable {
public:
    static constexpr size_t kColumns = 9;
    static constexpr size_t kHeaderRows = 3;
    static constexpr size_t kRows = 23;   // 3 header rows and 4 verbs on each of 5 pages
    static constexpr const char* kTableAsset = "Episode04_fiveVerbApplication";
    static constexpr const char* kExplainAsset = "Episode04_fiveVerbApplication_explain";

    static std::string Highlight(std::string text);
    // The cells of one table line (the parts before the last comma), as written.
    static std::vector<std::string> Cells(const std::string& line);
    // The explanations of one line: the parts before the last comma, or all nine parts of a
    // line without a trailing comma (of a line from Lines, which takes carriage returns off).
    static std::vector<std::string> Explanations(const std::string& line);
    // Reads rowCount rows from both texts; the sources name the files in fault lines.
    static VerbTableRead Read(const std::string& tableText, const std::string& explainText, size_t rowCount,
                              const std::string& tableSource, const std::string& explainSource);
    // "data/lessons/<asset>.txt", for fault lines.
    static std::string SourceName(const std::string& asset);
    // The file's lines (a final line feed starts no empty line) and "source:N" for line index i.
    static std::vector<std::string> Lines(const std::string& text);
    static std::string Where(const std::string& source, size_t line);
};
