#include "story/backlog.h"

#include "story/story_ruby.h"

void Backlog::Add(std::string speaker, std::string speakerSub, std::string serifu)
{
    if (entries.size() == kCapacity) entries.pop_front();
    entries.push_back({nextId++, std::move(speaker), std::move(speakerSub), std::move(serifu)});
}

std::string Backlog::LabelText(const std::string& serifu)
{
    // One codepoint for one: "|" becomes "\n" and tags take none, so the readings' places hold.
    std::string text = SplitStoryRuby(serifu).text;
    std::string out;
    out.reserve(text.size() + 32);
    for (char c : text) {
        if (c == '|')
            out += '\n';
        else if (c == '[')
            out += "[<color=yellow>";
        else if (c == ']')
            out += "</color>]";
        else
            out += c;
    }
    return out;
}
