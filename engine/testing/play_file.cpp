#include "engine/testing/play_file.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>
#include <sstream>

#include "engine/core/text_lines.h"
#include "engine/platform/resources.h"
#include "engine/testing/harness.h"

namespace engine::testing {

namespace {
constexpr double kUntilTimeout = 60.0;

std::string Trim(const std::string& s)
{
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

bool ParseNumber(const std::string& s, double& out)
{
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    return errno == 0 && end && *end == '\0';
}

constexpr const char* kKeyNames = "enter, space, pageup, pagedown, up, down, left, right, home, end, tab, ctrl, 1-4";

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
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}
} // namespace

PlayResult RunPlayText(Harness& game, const std::string& name, const std::string& text, const std::string& shotsDir)
{
    PlayResult result;
    TextLines lines(text, name, {true, LineRules::Comment::wholeLine, true});
    int lineNo = 0;
    auto fail = [&](const std::string& what) {
        result.ok = false;
        result.message = lines.Error(lineNo, what);
        return result;
    };
    for (TextLine at; lines.Next(at);) {
        lineNo = at.number;
        const std::string line(at.text);
        size_t space = line.find(' ');
        std::string cmd = line.substr(0, space);
        std::string arg = space == std::string::npos ? "" : Trim(line.substr(space + 1));

        if (cmd == "tap") {
            if (arg.empty()) return fail("tap needs a scene path");
            if (!game.Tap(arg)) return fail(game.LastError());
        } else if (cmd == "touch") {
            if (arg.empty()) {
                game.Touch();
            } else {
                std::istringstream xy(arg);
                std::string xs, ys, extra;
                double x, y;
                xy >> xs >> ys >> extra;
                if (!ParseNumber(xs, x) || !ParseNumber(ys, y) || !extra.empty())
                    return fail("touch takes no argument or two numbers, got \"" + arg + "\"");
                game.Touch({float(x), float(y)});
            }
        } else if (cmd == "key" || cmd == "hold" || cmd == "release") {
            std::optional<Key> key = KeyNamed(arg);
            if (cmd == "key" && (arg == "escape" || arg == "back")) {
                game.PressEscape();
            } else if (!key) {
                return fail("unknown key \"" + arg + "\" (known: " + std::string(cmd == "key" ? "escape, back, " : "") +
                            kKeyNames + ")");
            } else if (cmd == "key") {
                game.PressKey(*key);
            } else if (cmd == "hold") {
                game.HoldKey(*key);
            } else {
                game.ReleaseKey(*key);
            }
        } else if (cmd == "wheel") {
            double steps;
            if (!ParseNumber(arg, steps) || steps < -100 || steps > 100)
                return fail("wheel needs steps (positive up), got \"" + arg + "\"");
            game.Wheel(float(steps));
        } else if (cmd == "drag") {
            std::istringstream xy(arg);
            std::string v[5];
            double n[4];
            xy >> v[0] >> v[1] >> v[2] >> v[3] >> v[4];
            bool good = v[4].empty();
            for (int i = 0; i < 4 && good; ++i) good = ParseNumber(v[i], n[i]);
            if (!good) return fail("drag takes four numbers (from x y, to x y), got \"" + arg + "\"");
            game.Drag({float(n[0]), float(n[1])}, {float(n[2]), float(n[3])});
        } else if (cmd == "type") {
            game.Type(arg);
        } else if (cmd == "wait") {
            double s;
            if (!ParseNumber(arg, s) || s < 0 || s > 3600) return fail("wait needs seconds, got \"" + arg + "\"");
            game.RunSeconds(s);
        } else if (cmd == "until") {
            if (arg.empty()) return fail("until needs a text");
            if (!game.RunUntil([&] { return game.AnyLabelContains(arg); }, kUntilTimeout))
                return fail("no shown label contains \"" + arg + "\" after 60 s");
        } else if (cmd == "shown" || cmd == "hidden") {
            // What a player must (not) see now: a state a play file pins down.
            if (arg.empty()) return fail(cmd + " needs a scene path");
            SceneObject* o = game.Find(arg);
            if (!o) return fail("no object \"" + arg + "\"");
            if (o->ActiveInHierarchy() != (cmd == "shown"))
                return fail("\"" + arg + "\" is " + (cmd == "shown" ? "hidden" : "shown"));
        } else if (cmd == "unseen") {
            if (arg.empty()) return fail("unseen needs a text");
            if (game.AnyLabelContains(arg)) return fail("a shown label contains \"" + arg + "\"");
        } else if (cmd == "shot") {
            if (!SafeName(arg)) return fail("shot needs a plain file name, got \"" + arg + "\"");
            std::error_code ec;
            std::filesystem::create_directories(shotsDir, ec);
            std::string path = (std::filesystem::path(shotsDir) / (arg + ".png")).string();
            if (!game.Screenshot(path)) return fail("could not write " + path);
            ++result.shots;
        } else {
            return fail("unknown command \"" + cmd + "\"");
        }
    }
    return result;
}

PlayResult RunPlayFile(Harness& game, const std::string& playFile, const std::string& shotsDir)
{
    FileBytes file = ReadFile(playFile);
    if (!file.error.empty()) {
        PlayResult r;
        r.ok = false;
        r.message = playFile + ": cannot read the play file (" + file.error + ")";
        return r;
    }
    return RunPlayText(game, playFile, file.bytes, shotsDir);
}

} // namespace engine::testing
