/*
 * Turns the lines of a text asset into quiz entries, one entry per line with fields split at '|'.
 * The first field selects the kind, and each kind checks its field count before anything is
 * stored, so a faulty line adds no partial entry. Order matters: a meaning line belongs to the
 * latest accepted story entry, and the quiz picks story entries by position.
 */
#include "quiz/quiz_entries.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/split.h"
#include "engine/core/text_lines.h"
#include "engine/platform/resources.h"

namespace {

// Only a backslash followed by n becomes a line break; any other backslash, including one at the
// very end, is kept as it is.
std::string Unescape(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

} // namespace

QuizEntries ParseQuizEntries(std::string_view text, std::string_view path)
{
    QuizEntries e;
    // Fields keep their spaces: a '#' only starts a comment as a line's first character.
    engine::TextLines lines(text, std::string(path), {false, engine::LineRules::Comment::wholeLine, true});
    int lineNo = 0;
    // Captures lineNo by reference, so the loop must set it before any check can report.
    auto fault = [&](const std::string& what) {
        engine::Log::Line(lines.Error(lineNo, what));
        ++e.faults;
    };
    for (engine::TextLine at; lines.Next(at);) {
        lineNo = at.number;
        const std::string_view line = at.text;
        std::vector<std::string> f = engine::Split(line, '|');
        for (std::string& s : f) s = Unescape(s);
        if (f[0] == "hiragana") {
            if (f.size() != 4) {
                fault("a hiragana entry needs 4 fields, found " + std::to_string(f.size()));
                continue;
            }
            QuizManager::QuizHiragana h;
            h.name = f[1];
            h.questionFront = f[2];
            h.questionFinish = f[3];
            e.hiragana.push_back(h);
        } else if (f[0] == "story") {
            // Kind, name, front, finish and answer make five fields, and the four options bring it
            // to nine; hence the options start at index 5 below.
            if (f.size() != 9) {
                fault("a story entry needs 9 fields (four options), found " + std::to_string(f.size()));
                continue;
            }
            QuizManager::QuizStory s;
            s.name = f[1];
            s.questionFront = f[2];
            s.questionFinish = f[3];
            s.answer = f[4];
            s.question.assign(f.begin() + 5, f.end());
            bool listed = false;
            // The click compares the label's text with the answer exactly, so an answer that
            // differs from its option by even a space could not be chosen. Such an entry is
            // refused here.
            for (const std::string& o : s.question) listed = listed || o == s.answer;
            if (!listed) {
                fault("the answer \"" + s.answer + "\" is not one of the options");
                continue;
            }
            e.story.push_back(s);
        } else if (f[0] == "meaning") {
            if (f.size() != 3) {
                fault("a meaning entry needs 3 fields (meaning|option|text), found " + std::to_string(f.size()));
                continue;
            }
            // Looked up anew for each line, since adding a story may move the vector's contents.
            // After a refused story line this is still the earlier entry, so its meanings are
            // normally refused too, as not among that entry's options.
            QuizManager::QuizStory* last = e.story.empty() ? nullptr : &e.story.back();
            if (!last || std::find(last->question.begin(), last->question.end(), f[1]) == last->question.end()) {
                fault("meaning of \"" + f[1] + "\": not an option of the story entry above");
                continue;
            }
            last->optionMeaning.emplace_back(f[1], f[2]);
        } else {
            fault("unknown entry kind \"" + f[0] + "\"");
        }
    }
    return e;
}

QuizEntries LoadQuizEntries(std::string_view name)
{
    // Used only for log lines; the read below takes the path without the "data/" prefix.
    const std::string path = "data/quiz/" + std::string(name) + ".txt";
    std::optional<std::string> text = engine::Resources::ReadText("quiz/" + std::string(name) + ".txt");
    if (!text) return {};   // Resources has logged the missing file
    return ParseQuizEntries(*text, path);
}
