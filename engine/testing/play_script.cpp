/*
 * Turns play-file text into a list of typed steps without touching the game. ParsePlayText() takes
 * the lines one by one, splits each into a command word and a trimmed argument, and has ReadStep()
 * check the argument and fill in the fields that kind uses. Helpers signal failure by false or
 * nullopt, and ReadStep() words the reason, an empty string meaning the step is good. The first
 * bad line ends the parse.
 */
#include "engine/testing/play_script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <utility>

#include "engine/core/calendar.h"
#include "engine/core/text_lines.h"

namespace engine::testing {

namespace {

// Also drops the carriage return that Windows line endings leave. Text of blanks alone must return
// early, since substr() throws for a start of npos.
std::string Trim(const std::string& s)
{
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// A finite number and nothing after it.
bool ParseNumber(const std::string& s, double& out)
{
    // Without this an empty string would pass as 0: strtod would stop at once on the terminating
    // zero, which looks like a full parse.
    if (s.empty()) return false;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it, so an old error would otherwise be
    // taken for this number's.
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    // Refuses "1.5x" because parsing stops at the x, "1e999" because it overflows, and "inf" and
    // "nan" because they are not finite.
    return errno == 0 && end && *end == '\0' && std::isfinite(out);
}

// Canvas points as numbers; far beyond the canvas is no point a float holds well either.
bool ParsePoints(const std::string& arg, Vec2* points, int count)
{
    // Room for two points and one word more: the extra slot is how surplus input shows. For one
    // point, "10 20 30" puts "30" in v[2] and fails, while "10" leaves v[1] empty, which
    // ParseNumber() refuses.
    std::istringstream in(arg);
    std::string v[5];
    for (std::string& s : v) in >> s;
    if (!v[count * 2].empty()) return false;
    // Even words are x and odd ones y, so word 3 goes to points[1].y.
    for (int i = 0; i < count * 2; ++i) {
        double n;
        if (!ParseNumber(v[i], n) || std::fabs(n) > 1e6) return false;
        (i % 2 ? points[i / 2].y : points[i / 2].x) = float(n);
    }
    return true;
}

// Shown in the unknown-key message only; a key added to the table in KeyNamed() has to be added
// here by hand.
constexpr const char* kKeyNames = "enter, space, pageup, pagedown, up, down, left, right, home, end, tab, ctrl, 1-4";

// Names match exactly, case included, so "Enter" finds nothing.
std::optional<Key> KeyNamed(const std::string& name)
{
    static const std::pair<const char*, Key> kKeys[] = {
        {"enter", Key::Enter}, {"space", Key::Space}, {"pageup", Key::PageUp}, {"pagedown", Key::PageDown},
        {"up", Key::Up},       {"down", Key::Down},   {"left", Key::Left},     {"right", Key::Right},
        {"home", Key::Home},   {"end", Key::End},     {"tab", Key::Tab},       {"ctrl", Key::Ctrl},
        {"1", Key::Digit1},    {"2", Key::Digit2},    {"3", Key::Digit3},      {"4", Key::Digit4},
    };
    for (const auto& [n, k] : kKeys)
        if (name == n) return k;
    return std::nullopt;
}

// A screenshot name is a plain file name: the play file must not write outside DIR.
bool SafeName(const std::string& name)
{
    // Both kinds of slash are refused on every platform. The name comes without its extension,
    // which the runner adds.
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

// Reads one line's command into `step`; the reason when it is no step.
std::string ReadStep(const std::string& cmd, const std::string& arg, PlayStep& step)
{
    using K = PlayStep::Kind;
    // Set for each kind, since the runner's messages and lookups use it; only clip replaces it
    // below.
    step.arg = arg;
    if (cmd == "tap" || cmd == "shown" || cmd == "hidden" || cmd == "focused") {
        step.kind = cmd == "tap" ? K::tap : cmd == "shown" ? K::shown : cmd == "hidden" ? K::hidden : K::focused;
        if (arg.empty()) return cmd + " needs a scene path";
    } else if (cmd == "touch") {
        step.kind = K::touch;
        step.atPoint = !arg.empty();
        if (step.atPoint && !ParsePoints(arg, &step.point, 1))
            return "touch takes no argument or two numbers, got \"" + arg + "\"";
    } else if (cmd == "key" && (arg == "escape" || arg == "back")) {
        // Escape has its own input call and is not in the key table, so it is picked out before
        // the general key branch. That is why "hold escape" is reported as an unknown key.
        step.kind = K::escape;
    } else if (cmd == "key" || cmd == "hold" || cmd == "release") {
        step.kind = cmd == "key" ? K::key : cmd == "hold" ? K::hold : K::release;
        std::optional<Key> key = KeyNamed(arg);
        if (!key)
            return "unknown key \"" + arg + "\" (known: " + std::string(cmd == "key" ? "escape, back, " : "") + kKeyNames + ")";
        step.key = *key;
    } else if (cmd == "wheel") {
        step.kind = K::wheel;
        if (!ParseNumber(arg, step.amount) || step.amount < -100 || step.amount > 100)
            return "wheel needs steps (positive up), got \"" + arg + "\"";
    } else if (cmd == "drag") {
        step.kind = K::drag;
        Vec2 points[2];
        if (!ParsePoints(arg, points, 2)) return "drag takes four numbers (from x y, to x y), got \"" + arg + "\"";
        step.point = points[0];
        step.to = points[1];
    } else if (cmd == "date") {
        step.kind = K::date;
        std::optional<int> day = Calendar::ParseDate(arg);
        if (!day) return "date needs YYYY-MM-DD, got \"" + arg + "\"";
        step.day = *day;
    } else if (cmd == "type") {
        // Any text will do, even none, but blanks around it were already trimmed.
        step.kind = K::type;
    } else if (cmd == "wait") {
        step.kind = K::wait;
        // Zero is accepted and runs no frame; the upper bound is one hour of game time.
        if (!ParseNumber(arg, step.amount) || step.amount < 0 || step.amount > 3600)
            return "wait needs seconds, got \"" + arg + "\"";
    } else if (cmd == "until" || cmd == "unseen") {
        step.kind = cmd == "until" ? K::until : K::unseen;
        if (arg.empty()) return cmd + " needs a text";
    } else if (cmd == "clip") {
        step.kind = K::clip;
        // Split at the last space, because a path may hold spaces itself: "Room/Old Man wave"
        // gives the path "Room/Old Man" and the clip "wave".
        const size_t space = arg.find_last_of(' ');
        if (space == std::string::npos) return "clip needs a scene path and a clip name, got \"" + arg + "\"";
        step.arg = Trim(arg.substr(0, space));
        step.clip = arg.substr(space + 1);
    } else if (cmd == "shot") {
        step.kind = K::shot;
        if (!SafeName(arg)) return "shot needs a plain file name, got \"" + arg + "\"";
    } else {
        return "unknown command \"" + cmd + "\"";
    }
    return "";
}

} // namespace

PlayScript ParsePlayText(const std::string& name, const std::string& text)
{
    PlayScript script;
    TextLines lines(text, name, {true, LineRules::Comment::wholeLine, true});
    for (TextLine at; lines.Next(at);) {
        const std::string line(at.text);
        size_t space = line.find(' ');
        // For a line with no space, space is npos and substr() returns the whole line as the
        // command.
        std::string cmd = line.substr(0, space);
        std::string arg = space == std::string::npos ? "" : Trim(line.substr(space + 1));
        PlayStep step;
        step.line = at.number;
        if (std::string why = ReadStep(cmd, arg, step); !why.empty()) {
            script.ok = false;
            script.message = lines.Error(at.number, why);
            // Drops the good steps read so far, so a failed script has nothing to play.
            script.steps.clear();
            return script;
        }
        script.steps.push_back(std::move(step));
    }
    return script;
}

} // namespace engine::testing
