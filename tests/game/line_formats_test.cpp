// Every line-based data format reads through one tokenizer: the same file saved with CRLF line
// ends or a byte-order mark reads the same in all of them, and trailing spaces and comments
// read the way each format's rules say. Each format parses a shipped file and its variants;
// what it read (and every fault it logged) is compared with the plain file's.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "chapter4/verb_table.h"
#include "crossword/crossword_data.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/rig.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/resources.h"
#include "engine/testing/harness.h"
#include "engine/testing/play_file.h"
#include "quiz/quiz_entries.h"

namespace {

using Variant = std::function<std::string(const std::string&)>;

// Applies `change` to each line of the text, keeping its line feeds.
std::string EachLine(const std::string& text, const std::function<std::string(const std::string&)>& change)
{
    // Text is cut at each '\n' and the feeds are put back where they stood, so "a\nb\n" with "\r"
    // added to each line becomes "a\r\nb\r\n". When the text ends in a feed, `begin` equals the
    // size and the loop stops, so `change` is not called for an empty piece after it.
    std::string out;
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find('\n', begin);
        // A last line without a feed still goes through `change`. It gets no feed in return, and
        // `begin` then lands past the end and stops the loop.
        if (end == std::string::npos) end = text.size();
        out += change(text.substr(begin, end - begin));
        if (end < text.size()) out += '\n';
        begin = end + 1;
    }
    return out;
}

const Variant kCrlf = [](const std::string& t) { return EachLine(t, [](const std::string& l) { return l + "\r"; }); };
const Variant kBom = [](const std::string& t) { return "\xEF\xBB\xBF" + t; };
const Variant kTrailingSpace = [](const std::string& t) {
    return EachLine(t, [](const std::string& l) { return l + " \t"; });
};
// No feed is put in front, so the note has a line of its own when the text ends in a feed;
// otherwise it joins the last line.
const Variant kCommentLineAtEnd = [](const std::string& t) { return t + "# a note\n"; };
const Variant kBlankLineAtEnd = [](const std::string& t) { return t + "\n"; };
const Variant kTailComment = [](const std::string& t) {
    // Empty lines stay empty, so this variant changes just the lines that hold something.
    return EachLine(t, [](const std::string& l) { return l.empty() ? l : l + " # a note"; });
};

std::string Text(const std::string& relative)
{
    // A file that can't be read fails the test without ending it; the reader then goes on with an
    // empty text.
    std::optional<std::string> t = engine::Resources::ReadText(relative);
    EXPECT_TRUE(t.has_value()) << relative;
    return t.value_or("");
}

// What a format read from one text (after the variant), as one comparable string.
using Reader = std::function<std::string(const Variant&)>;

std::string WithLog(const std::function<std::string()>& read)
{
    // The capture has to stand before `read` runs. What parsing logs is then put behind the result
    // as "\nlog: " entries, so two texts that give the same values but log different faults
    // compare as different.
    engine::Log::Capture log;
    std::string got = read();
    for (const std::string& l : log.Lines()) got += "\nlog: " + l;
    return got;
}

std::string ReadRig(const Variant& v)
{
    const std::string text = v(Text("rigs/hiyori.rig"));
    return WithLog([&] {
        std::string got;
        // One fixed 10 by 10 size answers for any picture name, so the parse does not depend on
        // the real pictures' sizes.
        auto sizer = [](const std::string&) { return std::optional<engine::Rect>(engine::Rect{0, 0, 10, 10}); };
        std::vector<engine::RigClipRef> clips;
        std::unique_ptr<engine::Rig> rig = engine::ParseRig(text, "hiyori.rig", sizer, &clips);
        if (!rig) return std::string("no rig");
        got += rig->name;
        for (const engine::RigPart& p : rig->parts)
            got += " " + p.name + "/" + std::to_string(p.parent) + "/" + std::to_string(p.pictures.size());
        // The clip's line number is part of the result, so a variant that shifted the lines above
        // a clip would show even if the names still matched.
        for (const engine::RigClipRef& c : clips) got += " clip " + c.name + "@" + std::to_string(c.line);
        return got;
    });
}

std::string ReadController(const Variant& v)
{
    const std::string text = v(Text("rigs/hiyori.controller"));
    return WithLog([&] {
        auto c = engine::ParseAnimatorController(text, "hiyori.controller");
        std::string got;
        for (const auto& s : c->states) got += " " + s.name + "=" + s.clip;
        for (const auto& b : c->bools) got += " bool " + b;
        for (const auto& t : c->triggers) got += " trigger " + t;
        // Transitions enter the string as a count, while states, bools and triggers enter it by
        // name.
        got += " transitions " + std::to_string(c->transitions.size());
        return got;
    });
}

std::string ReadQuiz(const Variant& v)
{
    const std::string text = v(Text("quiz/chapter_one.txt"));
    return WithLog([&] {
        QuizEntries e = ParseQuizEntries(text, "chapter_one.txt");
        std::string got;
        // The bars mark where a field begins and ends, so a space kept at a field's end makes the
        // string differ from the plain file's.
        for (const auto& h : e.hiragana) got += "|" + h.name + "|" + h.questionFront + "|" + h.questionFinish;
        for (const auto& s : e.story) {
            got += "|" + s.name + "|" + s.answer;
            for (const std::string& q : s.question) got += "|" + q;
        }
        return got;
    });
}

std::string ReadCrossword(const Variant& v)
{
    const std::string letters = v(Text("lessons/Episode02_CrossWord01.txt"));
    const std::string numbers = v(Text("lessons/Episode02_CrossWord01_questionNum.txt"));
    const std::string answers = v(Text("lessons/Episode02_CrossWord01_answer.txt"));
    return WithLog([&] {
        // The variant has been applied to all three texts, so they change together. Faults come
        // back inside the grid and are added below as "\nfault: " entries, beside whatever WithLog
        // catches.
        CrosswordGrid g = ParseCrossword(&letters, "l.txt", &numbers, "n.txt", &answers, "a.txt");
        std::string got;
        for (const auto& row : g.letters)
            for (const std::string& cell : row) got += cell + ",";
        for (const auto& row : g.numbers)
            for (int n : row) got += std::to_string(n) + ",";
        for (const auto& a : g.answers) got += a[1] + "|" + a[2] + ";";
        for (const std::string& f : g.faults) got += "\nfault: " + f;
        return got;
    });
}

std::string ReadVerbs(const Variant& v)
{
    const std::string table = v(Text("lessons/Episode04_fiveVerbApplication.txt"));
    const std::string explain = v(Text("lessons/Episode04_fiveVerbApplication_explain.txt"));
    return WithLog([&] {
        // As with the crossword, faults are returned with the rows; they go into the string so
        // that a variant which adds one can't pass as equal.
        VerbTableRead r = VerbTable::Read(table, explain, VerbTable::kRows, "t.txt", "e.txt");
        std::string got;
        for (const VerbSources& row : r.rows) {
            for (const std::string& s : row.sources) got += s + ",";
            for (const std::string& s : row.explains) got += s + ",";
        }
        for (const std::string& f : r.faults) got += "\nfault: " + f;
        return got;
    });
}

std::string ReadPlay(const Variant& v)
{
    // This text is written here instead of being loaded. What is compared is the outcome of
    // running it, "ok" or "failed" with the message, so the same text in another variant has to
    // end in the same message.
    const std::string text = v("# a quiet run\n\nwait 0.1\nwait 0\nfly away\n");
    engine::testing::Harness game;
    // The scene builder does nothing: the script needs a running game but none of its objects.
    game.Boot([](engine::Scene&) {});
    engine::testing::PlayResult r = engine::testing::RunPlayText(game, "t.play", text, "");
    return (r.ok ? "ok " : "failed ") + r.message;
}

struct FormatCase {
    const char* name;
    Reader read;
    // Whether the variant reads as the plain file does, in the order of kVariants.
    bool crlf, bom, trailingSpace, commentLineAtEnd, blankLineAtEnd, tailComment;
};

// GoogleTest finds this overload through the type's namespace and prints the case's name in its
// messages instead of the struct's raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class LineFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(LineFormats, ReadEachVariantByTheOneRuleSet)
{
    const FormatCase& c = GetParam();
    // The unchanged text gives the yardstick for the six variants below.
    const std::string plain = c.read([](const std::string& t) { return t; });
    // These two markers are the ones WithLog and the readers write. The checks are fatal because a
    // baseline that already holds faults would make the comparisons below meaningless.
    ASSERT_EQ(plain.find("log: "), std::string::npos) << "the shipped file reads with faults:\n" << plain;
    ASSERT_EQ(plain.find("fault: "), std::string::npos) << "the shipped file reads with faults:\n" << plain;
    struct Named { const char* name; const Variant& change; bool same; };
    const Named variants[] = {{"CRLF", kCrlf, c.crlf},
                              {"byte-order mark", kBom, c.bom},
                              {"trailing spaces", kTrailingSpace, c.trailingSpace},
                              {"a comment line at the end", kCommentLineAtEnd, c.commentLineAtEnd},
                              {"a blank line at the end", kBlankLineAtEnd, c.blankLineAtEnd},
                              {"a comment after each line", kTailComment, c.tailComment}};
    for (const Named& v : variants) {
        const std::string got = c.read(v.change);
        // A false flag is tested too: the variant must then read differently. A format that starts
        // to accept, say, tail comments fails here until its row in the table is changed.
        if (v.same)
            EXPECT_EQ(got, plain) << v.name;
        else
            EXPECT_NE(got, plain) << v.name << " should not read as the plain file";
    }
}

// The flags are matched to FormatCase's fields by position, so a swapped pair still compiles. The
// last argument names each test after its format; GoogleTest wants such names unique and made of
// letters and digits, without spaces.
INSTANTIATE_TEST_SUITE_P(Formats, LineFormats, ::testing::Values(
    //                                             crlf  bom   trail  #line  blank  #tail
    FormatCase{"Rig", ReadRig,                     true, true, true,  true,  true,  true},
    FormatCase{"Controller", ReadController,       true, true, true,  true,  true,  true},
    FormatCase{"PlayFile", ReadPlay,               true, true, true,  true,  true,  false},
    // Fields keep their spaces; '#' starts a comment only as a line's first character.
    FormatCase{"QuizEntries", ReadQuiz,            true, true, false, true,  true,  false},
    // Rows stand in fixed places and cells keep their spaces; lines after the grid are not read.
    FormatCase{"Crossword", ReadCrossword,         true, true, false, true,  true,  false},
    // Each row ends in a comma and what follows the last comma is not read.
    FormatCase{"VerbFiles", ReadVerbs,             true, true, true,  true,  true,  true}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

} // namespace
