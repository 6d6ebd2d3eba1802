/*
 * Turns the text of a score into notes with start ticks, lengths, keys, velocities and channels,
 * in two stages. Reading the lines only sorts them: settings go straight into the score, while
 * music is cut into tokens and stored by part, def or pattern. After the last line, each part's
 * tokens have their defs expanded, then their repeats, then their pattern calls, and the result is
 * played against a running tick. Tokens carry their line number throughout, so a problem found
 * late still names a line. Problems are thrown from whatever depth finds them, and ParseScore
 * turns them into an error string.
 */
#include "tools/audio/score.h"

#include "engine/core/text_lines.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <numeric>
#include <sstream>

namespace audio {

namespace {

// Thrown by Fail and caught only in ParseScore, which adds the file name, so the message itself
// names neither file nor line.
struct ParseError {
    int line;
    std::string message;
};

// One word of music with the line it came from. Tokens copied out of a def or a repeat keep that
// line, so an error inside a def points at the def, not at the part that uses it.
struct Token {
    std::string text;
    int line;
};

using TokenList = std::vector<Token>;

// Never returns, so callers go on after a failed check without a fallback value; PitchKey, for
// one, dereferences its optional straight after it.
[[noreturn]] void Fail(int line, const std::string& message)
{
    throw ParseError{line, message};
}

// Repeats nest and defs call defs, so a few lines can ask for billions of notes: a part stops
// unrolling well past any loop's length (a 16-bar loop of 1/64 notes is 1,024).
constexpr size_t kMaxUnrolled = 65536;

// Takes the size a list is about to reach and is called before the list grows, so an oversized
// request fails without first filling memory.
void CheckUnrolled(size_t count, int line)
{
    if (count > kMaxUnrolled)
        Fail(line, "the repeats, defs or patterns here unroll to more than " + std::to_string(kMaxUnrolled) +
                       " notes and marks");
}

struct NamedNumber {
    const char* name;
    int number;
};

// Friendly names for the General MIDI programs our pieces use (0-based numbers).
const NamedNumber kPrograms[] = {
    {"piano", 0}, {"brightpiano", 1}, {"epiano", 4}, {"harpsichord", 6}, {"clavinet", 7},
    {"celesta", 8}, {"glockenspiel", 9}, {"musicbox", 10}, {"vibraphone", 11},
    {"marimba", 12}, {"xylophone", 13}, {"tubularbells", 14}, {"dulcimer", 15},
    {"organ", 19}, {"accordion", 21}, {"harmonica", 22}, {"nylonguitar", 24},
    {"steelguitar", 25}, {"acousticbass", 32}, {"fingerbass", 33}, {"fretlessbass", 35},
    {"violin", 40}, {"viola", 41}, {"cello", 42}, {"contrabass", 43}, {"tremolostrings", 44},
    {"pizzicato", 45}, {"harp", 46}, {"timpani", 47}, {"strings", 48}, {"slowstrings", 49},
    {"synthstrings", 50}, {"choir", 52}, {"oohs", 53}, {"trumpet", 56}, {"trombone", 57},
    {"tuba", 58}, {"mutedtrumpet", 59}, {"horn", 60}, {"brass", 61}, {"altosax", 65},
    {"oboe", 68}, {"englishhorn", 69}, {"bassoon", 70}, {"clarinet", 71}, {"piccolo", 72},
    {"flute", 73}, {"recorder", 74}, {"panflute", 75}, {"bottle", 76}, {"shakuhachi", 77},
    {"whistle", 78}, {"ocarina", 79}, {"newagepad", 88}, {"warmpad", 89}, {"choirpad", 91},
    {"bowedpad", 92}, {"halopad", 94}, {"sweeppad", 95}, {"shamisen", 106}, {"koto", 107},
    {"kalimba", 108}, {"tinklebell", 112}, {"agogo", 113}, {"steeldrums", 114},
    {"woodblock", 115}, {"taiko", 116}, {"melodictom", 117},
};

// Kits on channel 10 (bank 128 program numbers of the GM soundfont).
const NamedNumber kKits[] = {
    {"drums", 0}, {"roomkit", 8}, {"jazzkit", 32}, {"brushes", 40}, {"orchestrakit", 48},
};

// Drum names for channel 10 parts, General MIDI percussion keys.
const NamedNumber kDrumKeys[] = {
    {"kick", 36}, {"kick2", 35}, {"rim", 37}, {"snare", 38}, {"clap", 39}, {"snare2", 40},
    {"floortom", 41}, {"hat", 42}, {"lowtom", 45}, {"pedalhat", 44}, {"midtom", 47},
    {"ohat", 46}, {"hitom", 50}, {"crash", 49}, {"ride", 51}, {"bell", 53}, {"tamb", 54},
    {"splash", 55}, {"cowbell", 56}, {"hibongo", 60}, {"lobongo", 61}, {"muteconga", 62},
    {"hiconga", 63}, {"loconga", 64}, {"hitimbale", 65}, {"lotimbale", 66}, {"hiagogo", 67},
    {"loagogo", 68}, {"cabasa", 69}, {"shaker", 70}, {"whistle", 72}, {"guiro", 73},
    {"claves", 75}, {"hiblock", 76}, {"loblock", 77}, {"triangle", 81}, {"mutetriangle", 80},
    {"shaker2", 82}, {"chimes", 84},
};

// Returns -1 for an unknown name, which is unambiguous because every number in the tables is zero
// or more. The size is deduced from the array, so adding an entry needs no other change.
template <size_t N>
int Lookup(const NamedNumber (&table)[N], const std::string& name)
{
    for (const NamedNumber& entry : table) {
        if (name == entry.name) return entry.number;
    }
    return -1;
}

// Accepts the text only if the number runs to its very end, so "4x" and "" fail. On failure `out`
// keeps its old value.
bool ParseInt(const std::string& text, int& out)
{
    if (text.empty()) return false;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0') return false;
    out = int(value);
    return true;
}

bool ParseDouble(const std::string& text, double& out)
{
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // Rejecting infinity and NaN matters to the callers' range checks: NaN compares false with
    // both limits and would slip through as in range.
    return *end == '\0' && std::isfinite(out);
}

// Splits at any whitespace and drops a trailing comment. It also splits the inside of chord
// brackets into note names.
std::vector<std::string> SplitWords(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word) {
        if (word[0] == '#') break;  // a comment starts a word; "F#4" is a note
        words.push_back(word);
    }
    return words;
}

// Splits music text into tokens; a bracket group "[C4 E4]/2" stays one token.
void TokenizeMusic(const std::string& text, int line, TokenList& out)
{
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace((unsigned char)text[i])) i++;
        if (i >= text.size()) break;
        // Tested only where a new token starts, so the sharp in "F#4" is copied by the loop below
        // and never taken for a comment.
        if (text[i] == '#') break;
        std::string token;
        bool inGroup = false;
        while (i < text.size() && (inGroup || !std::isspace((unsigned char)text[i]))) {
            char c = text[i++];
            if (c == '[') {
                if (inGroup) Fail(line, "chord inside a chord: \"" + token + "[\"");
                inGroup = true;
            } else if (c == ']') {
                if (!inGroup) Fail(line, "\"]\" without \"[\"");
                inGroup = false;
            }
            // Inside brackets, a run of whitespace becomes one space and stays in the token.
            // SubstituteTones relies on that space to see where the next note of the chord starts.
            if (inGroup && std::isspace((unsigned char)c)) {
                if (!token.empty() && token.back() != ' ') token += ' ';
                continue;
            }
            token += c;
        }
        if (inGroup) Fail(line, "chord \"" + token + "\" is not closed with \"]\"");
        out.push_back({token, line});
    }
}

// Turns the text after "/" into ticks: a power of two from 1 to 64, then an optional "t" for a
// triplet, then any number of dots. "4" is one quarter, "8t" a third of a quarter, and "4.." is 1
// + 1/2 + 1/4 = 1.75 quarters.
int DurationTicks(const std::string& text, int line)
{
    size_t i = 0;
    while (i < text.size() && std::isdigit((unsigned char)text[i])) i++;
    int denominator = 0;
    if (!ParseInt(text.substr(0, i), denominator)) Fail(line, "bad duration \"/" + text + "\"");
    int whole = kTicksPerQuarter * 4;
    // A power of two has a single bit set, so n & (n - 1) is zero: 8 & 7 gives 0, while 12 & 11
    // gives 8 and is refused.
    if (denominator <= 0 || denominator > 64 || (denominator & (denominator - 1)) != 0) {
        Fail(line, "bad duration \"/" + text + "\": use 1, 2, 4, 8, 16, 32 or 64");
    }
    int ticks = whole / denominator;
    if (i < text.size() && text[i] == 't') {
        ticks = ticks * 2 / 3;
        i++;
    }
    // Each dot adds half of what the one before it added, starting from the length after any
    // triplet cut, so "8t." is a dotted triplet.
    int add = ticks / 2;
    while (i < text.size() && text[i] == '.') {
        ticks += add;
        add /= 2;
        i++;
    }
    if (i != text.size()) Fail(line, "bad duration \"/" + text + "\"");
    return ticks;
}

struct Dynamic {
    const char* name;
    int velocity;
};

const Dynamic kDynamics[] = {
    {"ppp", 28}, {"pp", 38}, {"p", 50}, {"mp", 62}, {"mf", 76}, {"f", 90}, {"ff", 104}, {"fff", 116},
};

// The -1 for an unknown word also lets Play tell a dynamic from a note. The two cannot clash,
// since dynamics are lower case and note letters upper case.
int DynamicVelocity(const std::string& text)
{
    for (const Dynamic& d : kDynamics) {
        if (text == d.name) return d.velocity;
    }
    return -1;
}

// Music stored under a name. It is cut into tokens when read, but its notes are not checked until
// a part uses it.
struct Definition {
    TokenList tokens;
    int line = 0;
};

// Holds the state of one parse. Run feeds each line to ReadLine and then calls Finish, which does
// everything that needs the whole file: defs, patterns and the time signature may stand below the
// music that uses them. A part line, however, must come before that part's music.
class Parser {
public:
    Parser(const std::string& fileName) : file(fileName) {}

    Score Run(const std::string& text)
    {
        // Comments are words of their own ("# ..."; "F#4" is a note), cut by SplitWords.
        engine::TextLines lines(text, file, {false, engine::LineRules::Comment::none, false});
        int line = 0;
        for (engine::TextLine l; lines.Next(l);) {
            line = l.number;
            ReadLine(std::string(l.text), line);
        }
        lastLine = line;
        Finish();
        return score;
    }

private:
    std::string file;
    Score score;
    int lastLine = 0;
    int tempoLine = 1;
    // Record that the line was present, since the value in the score alone cannot show whether it
    // was ever set.
    bool haveTempo = false, haveTime = false, haveBars = false;
    std::map<std::string, Definition> defs;
    std::map<std::string, Definition> patterns;
    // Both vectors run parallel to score.parts: ReadPart pushes to all three together, and one
    // index serves them all.
    std::vector<TokenList> partTokens;
    // Line of the part's latest music, where a wrong total length is reported; 0 means the part
    // has had no music line yet.
    std::vector<int> partLastLine;

    void ReadLine(const std::string& text, int line)
    {
        std::vector<std::string> words = SplitWords(text);
        if (words.empty()) return;
        const std::string& head = words[0];
        // Tested before the keywords, so "title:" or "tempo:" is read as music for a part of that
        // name.
        if (head.back() == ':') {
            std::string name = head.substr(0, head.size() - 1);
            int index = FindPart(name);
            if (index < 0) Fail(line, "unknown part \"" + name + "\" (declare it with a part line)");
            // The first colon on the line is the one ending the part name, so a "|:" later in the
            // music is left alone. Tokens are appended, which lets a part run over many lines.
            size_t colon = text.find(':');
            TokenizeMusic(text.substr(colon + 1), line, partTokens[index]);
            partLastLine[index] = line;
        } else if (head == "title") {
            size_t at = text.find("title") + 5;
            // Taken from the raw line rather than from the words, so spacing inside the title
            // survives.
            score.title = text.substr(at);
            while (!score.title.empty() && std::isspace((unsigned char)score.title[0])) score.title.erase(0, 1);
        } else if (head == "tempo") {
            if (words.size() != 2 || !ParseDouble(words[1], score.tempo) || score.tempo < 20 || score.tempo > 300) {
                Fail(line, "tempo wants one number of quarter notes a minute (20-300)");
            }
            haveTempo = true;
            // Kept because the tempo can only be judged in Finish, once the bar count and time
            // signature are known too.
            tempoLine = line;
        } else if (head == "time") {
            ReadTime(words, line);
        } else if (head == "bars") {
            if (words.size() != 2 || !ParseInt(words[1], score.bars) || score.bars < 1 || score.bars > 256) {
                Fail(line, "bars wants the loop length in bars (1-256)");
            }
            haveBars = true;
        } else if (head == "level") {
            if (words.size() != 2 || !ParseDouble(words[1], score.levelDb) || std::fabs(score.levelDb) > 12) {
                Fail(line, "level wants a loudness offset in dB (-12 to 12)");
            }
        } else if (head == "part") {
            ReadPart(words, line);
        } else if (head == "def" || head == "pattern") {
            ReadDefinition(head, text, words, line);
        } else {
            Fail(line, "unknown line \"" + head + "\" (a music line starts with \"part:\")");
        }
    }

    void ReadTime(const std::vector<std::string>& words, int line)
    {
        size_t slash = words.size() == 2 ? words[1].find('/') : std::string::npos;
        if (slash == std::string::npos || !ParseInt(words[1].substr(0, slash), score.beatsPerBar) ||
            !ParseInt(words[1].substr(slash + 1), score.beatUnit) || score.beatsPerBar < 1 ||
            score.beatsPerBar > 16 || (score.beatUnit != 2 && score.beatUnit != 4 && score.beatUnit != 8)) {
            Fail(line, "time wants a signature such as 4/4, 3/4 or 6/8");
        }
        haveTime = true;
    }

    int FindPart(const std::string& name) const
    {
        for (size_t i = 0; i < score.parts.size(); i++) {
            if (score.parts[i].name == name) return int(i);
        }
        return -1;
    }

    // Reads "part NAME key=value ...". Settings may come in any order, and a repeated key takes
    // its last value. Only program= is required.
    void ReadPart(const std::vector<std::string>& words, int line)
    {
        if (words.size() < 2) Fail(line, "part wants a name");
        ScorePart part;
        part.name = words[1];
        part.line = line;
        if (FindPart(part.name) >= 0) Fail(line, "part \"" + part.name + "\" is declared twice");
        bool haveProgram = false;
        int dynamic = DynamicVelocity("mf");
        for (size_t i = 2; i < words.size(); i++) {
            size_t eq = words[i].find('=');
            if (eq == std::string::npos) Fail(line, "part setting \"" + words[i] + "\" wants key=value");
            std::string key = words[i].substr(0, eq), value = words[i].substr(eq + 1);
            int number = 0;
            double real = 0;
            if (key == "program") {
                // Kits are looked up first, and a kit name is what makes the part a drum part.
                // That flag later decides its channel, its note names and whether transpose
                // applies.
                int kit = Lookup(kKits, value);
                if (kit >= 0) {
                    part.drums = true;
                    part.program = kit;
                } else {
                    part.program = ProgramNumber(value);
                    if (part.program < 0) Fail(line, "unknown program \"" + value + "\"");
                }
                haveProgram = true;
            } else if (key == "volume" || key == "reverb" || key == "chorus") {
                if (!ParseInt(value, number) || number < 0 || number > 127) {
                    Fail(line, key + " wants 0-127, not \"" + value + "\"");
                }
                (key == "volume" ? part.volume : key == "reverb" ? part.reverb : part.chorus) = number;
            } else if (key == "pan") {
                if (!ParseInt(value, number) || number < -64 || number > 63) {
                    Fail(line, "pan wants -64 (left) to 63 (right), not \"" + value + "\"");
                }
                // Moves the signed setting to the MIDI range: -64 becomes 0, 0 becomes 64 and 63
                // becomes 127.
                part.pan = 64 + number;
            } else if (key == "gate") {
                if (!ParseDouble(value, real) || real <= 0.05 || real > 1.0) {
                    Fail(line, "gate wants a fraction above 0.05 and at most 1, not \"" + value + "\"");
                }
                part.gate = real;
            } else if (key == "transpose") {
                if (!ParseInt(value, number) || number < -36 || number > 36) {
                    Fail(line, "transpose wants semitones (-36 to 36), not \"" + value + "\"");
                }
                part.transpose = number;
            } else if (key == "humanize") {
                if (!ParseInt(value, number) || number < 0 || number > 20) {
                    Fail(line, "humanize wants 0-20, not \"" + value + "\"");
                }
                part.humanize = number;
            } else if (key == "dyn") {
                dynamic = DynamicVelocity(value);
                if (dynamic < 0) Fail(line, "unknown dynamic \"" + value + "\"");
            } else {
                Fail(line, "unknown part setting \"" + key + "\"");
            }
        }
        if (!haveProgram) Fail(line, "part \"" + part.name + "\" wants a program=");
        part.notes.clear();
        score.parts.push_back(part);
        // The part's dyn= setting travels as the first token of its music, such as "dyn:76" for
        // mf, so Play handles it like any later change of loudness.
        partTokens.push_back({{"dyn:" + std::to_string(dynamic), line}});
        partLastLine.push_back(0);
    }

    // Handles "def" and "pattern" alike. The "=" must stand as a word of its own, and the two
    // kinds have separate tables, so one name may be used in both.
    void ReadDefinition(const std::string& kind, const std::string& text,
                        const std::vector<std::string>& words, int line)
    {
        if (words.size() < 3 || words[2] != "=") Fail(line, kind + " wants \"" + kind + " NAME = music\"");
        const std::string& name = words[1];
        auto& table = kind == "def" ? defs : patterns;
        if (table.count(name)) Fail(line, kind + " \"" + name + "\" is defined twice");
        Definition definition;
        definition.line = line;
        TokenizeMusic(text.substr(text.find('=') + 1), line, definition.tokens);
        table[name] = definition;
    }

    // Copies tokens to `out`, replacing each "@name" with that def's tokens, which may hold
    // further defs, repeats and pattern calls.
    void ExpandDefs(const TokenList& in, TokenList& out, int depth)
    {
        for (const Token& token : in) {
            if (token.text[0] != '@') {
                CheckUnrolled(out.size() + 1, token.line);
                out.push_back(token);
                continue;
            }
            auto found = defs.find(token.text.substr(1));
            if (found == defs.end()) Fail(token.line, "unknown def \"" + token.text.substr(1) + "\"");
            // This limit is what ends a def that calls itself, directly or in a circle. The part's
            // own tokens are at depth 0, so a chain of nine nested defs still works and a tenth is
            // refused.
            if (depth > 8) Fail(token.line, "def \"" + token.text.substr(1) + "\" refers to itself");
            ExpandDefs(found->second.tokens, out, depth + 1);
        }
    }

    // "|: ... :|" plays twice, ":|3" three times; a repeat may be shorter than a bar.
    TokenList ExpandRepeats(const TokenList& in)
    {
        TokenList out;
        // A stack of where each open repeat began in `out`. Inner repeats are unrolled before the
        // outer one closes: "|: C4 |: D4 :|3 :|" becomes C4 D4 D4 D4, twice, making 8 tokens.
        std::vector<size_t> starts;
        for (const Token& token : in) {
            if (token.text == "|:") {
                starts.push_back(out.size());
            } else if (token.text.rfind(":|", 0) == 0) {
                int times = 2;
                if (token.text.size() > 2 && (!ParseInt(token.text.substr(2), times) || times < 2 || times > 64)) {
                    Fail(token.line, "bad repeat \"" + token.text + "\": use :| or :|N with N of 2-64");
                }
                if (starts.empty()) Fail(token.line, "\":|\" without \"|:\"");
                size_t start = starts.back();
                starts.pop_back();
                CheckUnrolled(start + (out.size() - start) * size_t(times), token.line);
                // The body is copied out first, because inserting a vector's own range into itself
                // is not allowed: the insertion may move the elements being read.
                TokenList body(out.begin() + long(start), out.end());
                for (int i = 1; i < times; i++) out.insert(out.end(), body.begin(), body.end());
            } else {
                out.push_back(token);
            }
        }
        if (!starts.empty()) Fail(in.back().line, "\"|:\" is never closed with \":|\"");
        return out;
    }

    // Tries drum names first (drum parts only), then "n" with a key number, then a note name such
    // as "F#4". The "n" form is what SubstituteTones writes for pattern tones. Transpose is not
    // applied here but in ReadEvent, so pattern notes get it just once.
    int PitchKey(const std::string& text, bool drums, int line) const
    {
        if (drums) {
            int key = Lookup(kDrumKeys, text);
            if (key >= 0) return key;
        }
        if (text.size() > 1 && text[0] == 'n') {
            int key = 0;
            if (ParseInt(text.substr(1), key) && key >= 0 && key <= 127) return key;
        }
        std::optional<int> key = NoteKey(text);
        if (!key) Fail(line, std::string(drums ? "unknown drum or note" : "unknown note") + " \"" + text + "\"");
        return *key;
    }

    // "alb[C3 E3 G3]*2": the pattern's tones 1, 2, 3 ... become the chord's notes, lowest first.
    void ExpandPattern(const Token& token, bool drums, TokenList& out)
    {
        // TokenizeMusic has already refused unbalanced brackets, so both are found here.
        size_t open = token.text.find('['), close = token.text.find(']');
        std::string name = token.text.substr(0, open);
        auto found = patterns.find(name);
        if (found == patterns.end()) Fail(token.line, "unknown pattern \"" + name + "\"");
        std::string suffix = token.text.substr(close + 1);
        int times = 1;
        if (!suffix.empty() && (suffix[0] != '*' || !ParseInt(suffix.substr(1), times) || times < 1 || times > 64)) {
            Fail(token.line, "pattern call \"" + token.text + "\" takes only *N after \"]\"");
        }
        // Tones keep the order they are written in; nothing sorts them, so tone 1 is the first
        // note in the brackets.
        std::vector<int> tones;
        for (const std::string& word : SplitWords(token.text.substr(open + 1, close - open - 1))) {
            tones.push_back(PitchKey(word, drums, token.line));
        }
        if (tones.empty()) Fail(token.line, "pattern call \"" + token.text + "\" has no notes");
        CheckUnrolled(out.size() + found->second.tokens.size() * size_t(times), token.line);
        for (int t = 0; t < times; t++) {
            // Steps are copied once and not expanded again, so a pattern can hold notes, chords,
            // rests, dynamics and bar checks, but not repeats, defs or other pattern calls. Each
            // copy takes the line of the call, where its errors are then reported.
            for (const Token& step : found->second.tokens) {
                out.push_back({SubstituteTones(step.text, tones, name, token.line), token.line});
            }
        }
    }

    // Replaces the tone digits in one pattern step. With the tones of [C3 E3 G3], keys 48, 52 and
    // 55, the step "1/8" becomes "n48/8" and "[1 3]/4" becomes "[n48 n55]/4". Text without tone
    // digits passes through unchanged.
    std::string SubstituteTones(const std::string& text, const std::vector<int>& tones,
                                const std::string& name, int line) const
    {
        std::string result;
        size_t i = 0;
        bool inPitch = true;
        while (i < text.size()) {
            char c = text[i];
            if (c == '/' || c == '~') inPitch = false;
            if (c == '[' || c == ' ') inPitch = true;
            // A digit is a tone only at the start of a pitch: first in the step, or after "[" or a
            // space. Digits in a duration or an octave, as in "C4/8", stay as they are.
            if (inPitch && c >= '1' && c <= '9' && (i == 0 || text[i - 1] == '[' || text[i - 1] == ' ')) {
                size_t index = size_t(c - '1');
                if (index >= tones.size()) {
                    Fail(line, "pattern \"" + name + "\" uses tone " + std::string(1, c) + " but the chord has " +
                                   std::to_string(tones.size()) + " notes");
                }
                int key = tones[index];
                i++;
                // Each ' raises the tone an octave and each comma lowers it, so with tone 1 at 48,
                // "1'" gives n60 and "1," gives n36. A key pushed outside 0-127 is refused later
                // by PitchKey.
                while (i < text.size() && (text[i] == '\'' || text[i] == ',')) {
                    key += text[i] == '\'' ? 12 : -12;
                    i++;
                }
                result += "n" + std::to_string(key);
                continue;
            }
            result += c;
            i++;
        }
        return result;
    }

    // Checks what only the whole file can show, gives out channels and plays each part. The three
    // required lines are checked first because the tempo test and the bar lengths below depend on
    // them.
    void Finish()
    {
        if (!haveTempo) Fail(1, "missing \"tempo\" line");
        if (!haveTime) Fail(1, "missing \"time\" line");
        if (!haveBars) Fail(1, "missing \"bars\" line");
        if (score.parts.empty()) Fail(lastLine, "the score has no parts");
        // Compares the tempo the loop will really have with the one asked for, as a fraction:
        // 109.09 in place of 110 is a nudge of about 0.008.
        double nudge = std::fabs(60000000.0 / score.MicrosPerQuarter() / score.tempo - 1.0);
        if (nudge > kMaxTempoNudge) {
            std::ostringstream message;
            message << "tempo " << score.tempo << " with " << score.bars << " bars of " << score.beatsPerBar << "/"
                    << score.beatUnit << " cannot make a loop of whole 0.64 s (nearest tempo "
                    << 60000000.0 / score.MicrosPerQuarter() << "); try another tempo or a bar count divisible by 4";
            Fail(tempoLine, message.str());
        }
        int drumKit = -1;
        int nextChannel = 0;
        for (size_t i = 0; i < score.parts.size(); i++) {
            ScorePart& part = score.parts[i];
            if (part.drums) {
                // A MIDI channel has one program at a time, and all drum parts share one channel,
                // so two kits would override each other.
                if (drumKit >= 0 && drumKit != part.program) Fail(part.line, "all drum parts share one kit on channel 10");
                drumKit = part.program;
                part.channel = kDrumChannel;
            } else {
                // Melodic parts take channels in the order they are declared, stepping over the
                // drum channel; of the 16 channels that leaves 15.
                if (nextChannel == kDrumChannel) nextChannel++;
                if (nextChannel > 15) Fail(part.line, "too many parts: 15 melodic parts at most");
                part.channel = nextChannel++;
            }
            if (partLastLine[i] == 0) Fail(part.line, "part \"" + part.name + "\" has no music");
            TokenList flat;
            // Defs go first, so repeat marks inside a def are seen by ExpandRepeats. Pattern calls
            // wait for Play.
            ExpandDefs(partTokens[i], flat, 0);
            Play(part, int(i), ExpandRepeats(flat), partLastLine[i]);
        }
    }

    struct Event {
        std::vector<int> keys;  // empty for a rest
        int ticks = 0;
        bool tie = false;
    };

    // Reads one note, chord or rest. `sticky` is the last duration written and applies to events
    // without one: in "C4/8 D4" both are eighths. It also carries into the next pass of a repeat,
    // so in "|: C4 D4/8 :|" the second C4 is an eighth even if the first was longer.
    Event ReadEvent(const Token& token, const ScorePart& part, int& sticky) const
    {
        Event event;
        std::string text = token.text;
        // The tie mark is removed first because it stands after the duration, as in "C4/2~".
        if (!text.empty() && text.back() == '~') {
            event.tie = true;
            text.pop_back();
        }
        std::string pitch = text, duration;
        if (text[0] == '[') {
            size_t close = text.find(']');
            pitch = text.substr(1, close - 1);
            std::string rest = text.substr(close + 1);
            if (!rest.empty()) {
                if (rest[0] != '/') Fail(token.line, "chord \"" + token.text + "\" wants /duration after \"]\"");
                duration = rest.substr(1);
            }
            for (const std::string& word : SplitWords(pitch)) event.keys.push_back(PitchKey(word, part.drums, token.line));
            if (event.keys.empty()) Fail(token.line, "empty chord \"" + token.text + "\"");
        } else {
            size_t slash = text.find('/');
            if (slash != std::string::npos) {
                pitch = text.substr(0, slash);
                duration = text.substr(slash + 1);
                if (duration.empty()) Fail(token.line, "missing duration after \"/\" in \"" + token.text + "\"");
            }
            if (pitch != "r") event.keys.push_back(PitchKey(pitch, part.drums, token.line));
            else if (event.tie) Fail(token.line, "a rest cannot be tied");
        }
        if (!duration.empty()) sticky = DurationTicks(duration, token.line);
        event.ticks = sticky;
        for (int& key : event.keys) {
            // Drum keys choose an instrument rather than a pitch, so transpose leaves them alone.
            // The range is checked after the shift, as transposing can push a valid note out.
            if (!part.drums) key += part.transpose;
            if (key < 0 || key > 127) Fail(token.line, "note \"" + token.text + "\" is out of the MIDI range");
        }
        return event;
    }

    // Adds a beat accent and a small spread to the dynamic. With mf (76) on the first beat of a
    // bar and humanize 4, the result lies between 76 + 6 - 4 = 78 and 86.
    int Velocity(int base, int tick, int key, int partIndex, const ScorePart& part) const
    {
        int beat = kTicksPerQuarter * 4 / score.beatUnit;
        if (score.beatUnit == 8 && score.beatsPerBar % 3 == 0) beat *= 3;  // compound time: dotted beats
        int accent = tick % score.TicksPerBar() == 0 ? 6 : tick % beat == 0 ? 2 : -2;
        // The spread comes from a hash of tick, key and part position, not from a random
        // generator, so the same score gives the same velocities on every run. Changing the order
        // of the parts changes them.
        unsigned hash = unsigned(tick) * 2654435761u ^ unsigned(key * 40503 + partIndex * 977);
        hash ^= hash >> 13;
        hash *= 0x5bd1e995u;
        hash ^= hash >> 15;
        // The remainder runs from 0 to twice humanize, and subtracting humanize centres it on
        // zero: for 4, 0 to 8 becomes -4 to 4.
        int spread = part.humanize == 0 ? 0 : int(hash % unsigned(2 * part.humanize + 1)) - part.humanize;
        int velocity = base + accent + spread;
        // The floor is 1 because a MIDI note-on with velocity 0 means note-off.
        return velocity < 1 ? 1 : velocity > 127 ? 127 : velocity;
    }

    // Walks the part's events with a running tick and fills part.notes. Pattern calls are expanded
    // first, then each token is a dynamic, a bar check or an event. The part must end exactly on
    // the loop's length.
    void Play(ScorePart& part, int partIndex, const TokenList& tokens, int endLine)
    {
        int tick = 0, sticky = kTicksPerQuarter, base = DynamicVelocity("mf");
        // Holds indexes rather than pointers, since part.notes may move its elements as it grows.
        std::map<int, size_t> openTies;  // key -> index of the note the tie continues
        std::vector<int> written;        // written length of each note, before the gate
        int tieLine = 0;
        TokenList stream;
        for (const Token& token : tokens) {
            size_t open = token.text.find('[');
            // Text before the bracket makes it a pattern call; a bracket at the very start is a
            // plain chord.
            if (open != std::string::npos && open > 0) ExpandPattern(token, part.drums, stream);
            else stream.push_back(token);
        }
        for (const Token& token : stream) {
            const std::string& text = token.text;
            if (text.rfind("dyn:", 0) == 0) {
                base = std::atoi(text.c_str() + 4);
                continue;
            }
            if (text == "|") {
                // A bar mark adds no time; it only checks that the tick stands on a bar line.
                // Marks are optional, but they catch a miscounted bar near its cause instead of at
                // the end of the part.
                int into = tick % score.TicksPerBar();
                if (into != 0) {
                    std::ostringstream message;
                    // Converts ticks to beats of the signature: in 6/8, one quarter into the bar
                    // is 1 * 8 / 4 = 2 beats.
                    message << "bar check: part \"" << part.name << "\" is " << into * score.beatUnit / 4.0 / kTicksPerQuarter
                            << " beats into bar " << tick / score.TicksPerBar() + 1;
                    Fail(token.line, message.str());
                }
                continue;
            }
            int velocity = DynamicVelocity(text);
            if (velocity >= 0) {
                base = velocity;
                continue;
            }
            Event event = ReadEvent(token, part, sticky);
            std::map<int, size_t> stillOpen;
            for (int key : event.keys) {
                auto tied = openTies.find(key);
                size_t index;
                // A tied key lengthens the note already sounding, which keeps its first velocity.
                // Keys not tied into this event start new notes, so "C4~ [C4 E4]" holds C4 and
                // adds E4.
                if (tied != openTies.end()) {
                    index = tied->second;
                    written[index] += event.ticks;
                    openTies.erase(tied);
                } else {
                    index = part.notes.size();
                    part.notes.push_back({tick, 0, key, Velocity(base, tick, key, partIndex, part)});
                    written.push_back(event.ticks);
                }
                if (event.tie) stillOpen[key] = index;
            }
            // Keys left here were tied but not continued by this event, whether it is a rest,
            // another note or a chord lacking one of them. Dynamics and bar marks never reach this
            // point, so a tie can cross them.
            if (!openTies.empty()) Fail(token.line, "a tie is not followed by the same note (\"" + text + "\")");
            openTies = stillOpen;
            if (event.tie) tieLine = token.line;
            tick += event.ticks;
        }
        if (!openTies.empty()) Fail(tieLine, "a tie at the end of part \"" + part.name + "\" leads nowhere");
        if (tick != score.LoopTicks()) {
            int bar = score.TicksPerBar();
            std::ostringstream message;
            message << "part \"" << part.name << "\" lasts " << tick / bar << " bars";
            if (tick % bar) message << " and " << (tick % bar) * score.beatUnit / 4.0 / kTicksPerQuarter << " beats";
            message << "; the loop is " << score.bars << " bars";
            Fail(endLine, message.str());
        }
        for (size_t i = 0; i < part.notes.size(); i++) {
            // The gate is applied only now, to the full tied length: a half tied to a quarter at
            // gate 0.9 sounds for 2.7 quarters. Gating each piece would shorten the note at every
            // tie. One tick is the minimum, so no note ends where it starts.
            int length = int(std::lround(written[i] * part.gate));
            part.notes[i].lengthTicks = length < 1 ? 1 : length;
        }
    }
};

} // namespace

// Gives the tempo actually used: the nearest one to `tempo` that makes the loop a whole number of
// grains. With a grain of 0.64 s, 16 bars of 4/4 are 64 quarters and the step is 640000 / 64 =
// 10000. Tempo 110 wants 545454.5 and gets 550000, about 109.09, for a loop of 35.2 s or 55
// grains.
long Score::MicrosPerQuarter() const
{
    // microsPerQuarter * loopTicks / ticksPerQuarter must be a multiple of the grain.
    long whole = kLoopGrainMicros * kTicksPerQuarter;
    // The smallest value that satisfies the rule above; exactly its multiples do too. A score with
    // no length yet counts as one tick.
    long step = whole / std::gcd(long(LoopTicks() > 0 ? LoopTicks() : 1), whole);
    double wanted = 60000000.0 / tempo;
    long micros = std::lround(wanted / step) * step;
    // Never returns 0, even for a very fast tempo, so callers can divide by the result.
    return micros < step ? step : micros;
}

long Score::LoopSamples(int sampleRate) const
{
    // Rounds instead of truncating, so a product that floating point leaves just under a whole
    // number does not lose a sample.
    return std::lround(LoopSeconds() * sampleRate);
}

// Reads a letter A-G, at most one "#" or "b", and an octave from -1 to 9. C4 is 0 + 5 * 12 = 60
// and Bb3 is 11 - 1 + 48 = 58. Octaves change at C, so Cb4 is 59, the same key as B3. Results
// outside 0-127, such as A9 at 129, give nullopt.
std::optional<int> NoteKey(const std::string& name)
{
    static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return std::nullopt;
    int key = kSemitone[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#') {
        key++;
        i++;
    } else if (name[i] == 'b') {
        key--;
        i++;
    }
    int octave = 0;
    if (!ParseInt(name.substr(i), octave) || octave < -1 || octave > 9) return std::nullopt;
    key += (octave + 1) * 12;
    if (key < 0 || key > 127) return std::nullopt;
    return key;
}

// Takes a name from the table or a number from 1 to 128 and returns the 0-based program, so
// "strings" and "49" both give 48. Anything else gives -1.
int ProgramNumber(const std::string& name)
{
    int number = Lookup(kPrograms, name);
    if (number >= 0) return number;
    if (ParseInt(name, number) && number >= 1 && number <= 128) return number - 1;  // GM lists count from 1
    return -1;
}

// The result has either a score or an error. The score is assigned only after Run returns, so a
// failed parse leaves none of its half-filled parts behind.
ScoreResult ParseScore(const std::string& text, const std::string& fileName)
{
    ScoreResult result;
    // Only ParseError is turned into an error string; other exceptions, such as running out of
    // memory, pass on to the caller.
    try {
        Parser parser(fileName);
        result.score = parser.Run(text);
    } catch (const ParseError& error) {
        result.error = fileName + ":" + std::to_string(error.line) + ": " + error.message;
    }
    return result;
}

} // namespace audio
