#pragma once
// The backlog's lines: the last kCapacity story lines shown, oldest first, each as the script
// wrote it (speaker, second name, text with its "|" breaks, [passages] and [base:reading]
// ruby), so the view can show them as the panel did. Kept across script changes; emptied when
// the game returns to the title.
#include <cstdint>
#include <deque>
#include <string>

struct BacklogEntry {
    uint64_t id = 0;           // counts every line ever added: the view caches by it
    std::string speaker;       // empty for a line without a speaker
    std::string speakerSub;
    std::string serifu;
};

class Backlog {
public:
    static constexpr size_t kCapacity = 250;

    void Add(std::string speaker, std::string speakerSub, std::string serifu);
    void Clear() { entries.clear(); }
    const std::deque<BacklogEntry>& Entries() const { return entries; }
    size_t Size() const { return entries.size(); }

    // The text a label shows for a line: "|" breaks as line feeds, passages in yellow tags,
    // ruby markup taken out (StoryRubyOf gives the readings for it).
    static std::string LabelText(const std::string& serifu);

private:
    std::deque<BacklogEntry> entries;
    uint64_t nextId = 1;
};
