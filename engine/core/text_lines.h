#pragma once
// The one reader of line-based text files (rigs, clips, controllers, quiz entries, crossword
// and verb files, play files, music scores): the lines with their numbers, and the
// "file:line: message" every error of them is written as.
//
// The same for every format: a byte-order mark at the start is dropped, a carriage return
// before the line feed (or at the very end) is dropped, and a final line feed ends the last
// line rather than starting an empty one. What differs, a format picks in LineRules: whether
// the ends are trimmed, where a comment starts, whether blank lines are handed out (formats
// whose lines stand in fixed places keep them).
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct LineRules {
    enum class Comment {
        none,        // '#' is text like any other
        wholeLine,   // a line whose first character (after trimming) is '#' is a comment
        tail,        // from the first '#' to the end of the line is a comment
    };
    bool trim = true;   // spaces, tabs and other ASCII white space off both ends
    Comment comment = Comment::tail;
    bool skipBlank = true;   // lines left empty (after the comment is cut) are not handed out
};

struct TextLine {
    int number = 0;   // from 1, counting every line of the file
    std::string_view text;
};

class TextLines {
public:
    // `source` names the file in errors ("data/rigs/hiyori.rig"). The text must outlive this.
    TextLines(std::string_view text, std::string source, LineRules rules = {});

    // The next line by the rules; false after the last one.
    bool Next(TextLine& line);
    // Every line left, in order.
    std::vector<TextLine> All();

    const std::string& Source() const { return source; }
    std::string Where(int number) const { return source + ":" + std::to_string(number); }
    std::string Error(int number, std::string_view message) const
    {
        return Where(number) + ": " + std::string(message);
    }

private:
    std::string_view text;
    std::string source;
    LineRules rules;
    size_t pos = 0;
    int number = 0;
};

} // namespace engine
