#pragma once
// The story script format, shared by the story engine and the data linter: a text cut at
// line feeds (line 0 is a header), each presented line cut at commas into at least 13
// fields. Nothing is trimmed or unquoted. Index fields are decimal, signed 32-bit, with
// white space around the digits tolerated.
//
// Fault lines read "<source>:<file line>: <what>", the file line counted from 1 as an
// editor shows it (script line n is file line n + 1).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The sizes of the scene's lists and the trigger names a line may use.
struct StageLists {
    size_t stagePoints = 9;    // hiyoriPoint
    size_t backgrounds = 9;    // backgroundSprite
    size_t tracks = 16;        // bgmSource
    size_t effects = 12;       // seSource
    std::vector<std::string> triggers;   // empty: any name goes
};

class StoryScript {
public:
    enum Field {
        absoluteBackTitle = 0, charaName, charaNameSub, serifu, hiyoriPoint, hiyoriAnim,
        hibikiPoint, hibikiAnim, bgmOff, bgmNum, seOff, seNum, backgroundNum, FieldCount
    };

    static std::vector<std::string> SplitLines(const std::string& text);
    static std::vector<std::string> SplitFields(const std::string& line);
    // The field as a signed 32-bit decimal; nullopt for anything else (empty included).
    static std::optional<int32_t> ParseIndex(const std::string& field);
    // The index when it lies in [0, count).
    static std::optional<size_t> IndexIn(const std::string& field, size_t count);

    // "data/story/<name>.txt" (or the folder the asset was found in), for fault lines.
    static std::string SourceName(const std::string& assetName);
    static std::string Where(const std::string& source, size_t scriptLine);

    // Every fault of one presented line, as full log lines. `fields` is the line cut at
    // commas; a line with fewer than 13 fields reports only that (an empty line is the
    // end mark and reports nothing).
    static std::vector<std::string> CheckLine(const std::string& source, size_t scriptLine,
                                              const std::vector<std::string>& fields,
                                              const StageLists& lists);
    // Every fault of a whole script text: no line 1, then each line's faults.
    static std::vector<std::string> CheckScript(const std::string& source, const std::string& text,
                                                const StageLists& lists);
    // Loads a script asset by name as the game does and checks it; a missing asset is one fault.
    static std::vector<std::string> LintAsset(const std::string& assetName, const StageLists& lists);
    // The lists the story scene builds, with the triggers both characters' controllers know.
    static StageLists SceneLists();

    // The message of one field fault: field 4 "x" is not a stage point.
    static std::string FieldFault(const std::string& source, size_t scriptLine, int field,
                                  const std::string& text, const char* what);
};
