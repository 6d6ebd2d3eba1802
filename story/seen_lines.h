#pragma once
// The story lines a player has read, per script and line number, kept in the store so that
// skipping knows them after a restart. One string key a script (game::keys::seenLinesPrefix +
// the script's name) holds the line numbers as ascending ranges: "1-12,15,17-20".
// A damaged value is logged once, naming the key, and reads as nothing read: skipping then
// stops at those lines, nothing else is lost.
#include <map>
#include <optional>
#include <set>
#include <string>

class SeenLines {
public:
    bool Seen(const std::string& script, int line);
    // Marks the line read; stores the script's key when that changes it.
    void Mark(const std::string& script, int line);

    static std::string Key(const std::string& script);
    static std::string Encode(const std::set<int>& lines);
    // nullopt for text that is not ascending ranges of positive numbers.
    static std::optional<std::set<int>> Decode(const std::string& text);

private:
    std::set<int>& Lines(const std::string& script);
    std::map<std::string, std::set<int>> scripts;   // loaded on first use
};
