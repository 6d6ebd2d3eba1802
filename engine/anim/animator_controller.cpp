/*
 * Builds an animation controller from text with one statement per line. Parser splits a line into
 * words and stores parameters and states at once, while transitions wait with their line number
 * until Resolve can check the names they use. A faulty line is logged and left out, and reading
 * goes on, so bad text still gives a controller, possibly one without states. Resolve has to run
 * once after the last line, because transitions and the default state reach the controller only
 * there.
 */
#include "engine/anim/animator_controller.h"

#include <cstdlib>
#include <optional>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/text_lines.h"
#include "engine/platform/resources.h"

namespace engine {

namespace {

// Carriage returns count as blanks, so CRLF line ends do not stick to the last word. The words are
// views into the line and last only as long as its text.
std::vector<std::string_view> Tokens(std::string_view line)
{
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        // Trailing blanks leave an empty run at the end, which is not a word.
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

bool ParseSeconds(std::string_view text, float& out)
{
    // strtof needs a terminated string, which a view does not promise.
    std::string s(text);
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    // The end check refuses trailing characters, as in "1.5s", and !(v >= 0) refuses NaN along
    // with negative numbers. On failure out keeps its value.
    if (s.empty() || end != s.c_str() + s.size() || !(v >= 0) || v > 1e6f) return false;
    out = v;
    return true;
}

class Parser {
public:
    // The source name is kept as a view, so the caller's string must outlive the parser.
    explicit Parser(std::string_view src) : source(src) {}

    void Error(int line, const std::string& what)
    {
        Log::Line(std::string(source) + ":" + std::to_string(line) + ": " + what);
    }

    bool IsParameter(std::string_view name) const
    {
        for (const auto& b : c.bools)
            if (b == name) return true;
        for (const auto& t : c.triggers)
            if (t == name) return true;
        return false;
    }
    bool IsTrigger(std::string_view name) const
    {
        for (const auto& t : c.triggers)
            if (t == name) return true;
        return false;
    }

    void Parameter(int line, const std::vector<std::string_view>& t, std::vector<std::string>& into)
    {
        if (t.size() != 2) return Error(line, std::string(t[0]) + " needs one name");
        // Looks through both lists, so a name is a bool or a trigger but not both; Animator tells
        // the kinds apart by name alone.
        if (IsParameter(t[1])) return Error(line, "parameter \"" + std::string(t[1]) + "\" is declared twice");
        into.emplace_back(t[1]);
    }

    void State(int line, const std::vector<std::string_view>& t)
    {
        if (t.size() < 2) return Error(line, "state needs a name");
        AnimatorState s;
        s.name = std::string(t[1]);
        // Stands unless a clip= option follows: "state walk loop" plays the clip walk.
        s.clip = s.name;
        if (c.FindState(s.name) >= 0) return Error(line, "state \"" + s.name + "\" is declared twice");
        // Options may come in any order and a later one wins, so "loop once" does not loop.
        for (size_t i = 2; i < t.size(); ++i) {
            std::string_view opt = t[i];
            if (opt == "loop") {
                s.loop = true;
            } else if (opt == "once") {
                s.loop = false;
            } else if (opt.substr(0, 5) == "clip=" && opt.size() > 5) {
                s.clip = std::string(opt.substr(5));
            } else if (opt.substr(0, 7) == "length=") {
                if (!ParseSeconds(opt.substr(7), s.length))
                    return Error(line, "bad length \"" + std::string(opt.substr(7)) + "\"");
            } else {
                // A bare "clip=" ends here too, since its test wants at least one character after
                // the sign.
                return Error(line, "unknown state option \"" + std::string(opt) + "\"");
            }
        }
        // Reached only when each option was good. A state dropped for a bad option is unknown to
        // Resolve, so transitions that name it are logged and dropped as well.
        c.states.push_back(std::move(s));
    }

    // `name`, `!name`, `name=true`, `name=false`.
    bool Condition(int line, std::string_view text, AnimatorCondition& out)
    {
        // For "hit=false" the sign is at 3, the name becomes hit and the wanted value false, the
        // same as "!hit".
        bool negated = !text.empty() && text[0] == '!';
        if (negated) text.remove_prefix(1);
        out.value = !negated;
        size_t eq = text.find('=');
        if (eq != std::string_view::npos) {
            std::string_view v = text.substr(eq + 1);
            text = text.substr(0, eq);
            // The two notations do not mix: "!hit=true" is refused rather than given a meaning.
            if (negated || (v != "true" && v != "false")) {
                Error(line, "bad condition \"" + std::string(text) + "=" + std::string(v) + "\"");
                return false;
            }
            out.value = v == "true";
        }
        out.parameter = std::string(text);
        // A lone "!" or a text such as "=true" leaves no name.
        if (out.parameter.empty()) {
            Error(line, "empty condition");
            return false;
        }
        return true;
    }

    void Transition(int line, const std::vector<std::string_view>& t)
    {
        // In "transition idle -> walk when moving exit 0.5" the words 1 to 3 are idle, the arrow
        // and walk; conditions start after "when" at 4, and the exit time is word 7. The order is
        // fixed: "when" before "exit".
        if (t.size() < 4 || t[2] != "->") return Error(line, "transition needs \"from -> to\"");
        PendingTransition p;
        p.line = line;
        p.t.from = std::string(t[1]);
        p.t.to = std::string(t[3]);
        size_t i = 4;
        if (i < t.size() && t[i] == "when") {
            // The bare word exit ends the conditions, so a parameter of that name has to be
            // written "exit=true".
            for (++i; i < t.size() && t[i] != "exit"; ++i) {
                AnimatorCondition cond;
                if (!Condition(line, t[i], cond)) return;
                p.t.conditions.push_back(std::move(cond));
            }
            if (p.t.conditions.empty()) return Error(line, "\"when\" needs a condition");
        }
        if (i < t.size() && t[i] == "exit") {
            if (i + 1 >= t.size() || !ParseSeconds(t[i + 1], p.t.exitTime))
                return Error(line, "bad exit time \"" + std::string(i + 1 < t.size() ? t[i + 1] : "") + "\"");
            i += 2;
        }
        if (i < t.size()) return Error(line, "unexpected \"" + std::string(t[i]) + "\"");
        // ParseSeconds accepts no negative number, so a value below 0 means no exit time was
        // given. With no condition either, nothing would hold the transition back.
        if (p.t.conditions.empty() && p.t.exitTime < 0)
            return Error(line, "transition needs \"when\" conditions or an \"exit\" time");
        // The line number goes along so that Resolve can still name the line.
        pending.push_back(std::move(p));
    }

    // Names may be used before they are declared, so references are checked at the end.
    void Resolve()
    {
        for (auto& p : pending) {
            if (p.t.from != "*" && c.FindState(p.t.from) < 0) {
                Error(p.line, "no state \"" + p.t.from + "\"");
                continue;
            }
            if (c.FindState(p.t.to) < 0) {
                Error(p.line, "no state \"" + p.t.to + "\"");
                continue;
            }
            bool ok = true;
            for (const auto& cond : p.t.conditions) {
                if (!IsParameter(cond.parameter)) {
                    Error(p.line, "no parameter \"" + cond.parameter + "\"");
                    ok = false;
                } else if (IsTrigger(cond.parameter) && !cond.value) {
                    // Animator reads a trigger without looking at the wanted value, so "!hit"
                    // would act like "hit".
                    Error(p.line, "trigger \"" + cond.parameter + "\" cannot be false");
                    ok = false;
                }
                if (!ok) break;
            }
            if (ok) c.transitions.push_back(std::move(p.t));
        }
        if (c.states.empty()) {
            Log::Line(std::string(source) + ": no states");
            return;
        }
        if (!defaultName.empty() && c.FindState(defaultName) < 0) {
            Error(defaultLine, "no state \"" + defaultName + "\"");
            // Clearing the name makes the first declared state the default, as when no default
            // line was given.
            defaultName.clear();
        }
        c.defaultState = defaultName.empty() ? c.states.front().name : defaultName;
    }

    void Line(int line, std::string_view text)
    {
        auto t = Tokens(text);
        if (t.empty()) return;
        if (t[0] == "bool") return Parameter(line, t, c.bools);
        if (t[0] == "trigger") return Parameter(line, t, c.triggers);
        if (t[0] == "state") return State(line, t);
        if (t[0] == "transition") return Transition(line, t);
        if (t[0] == "default") {
            if (t.size() != 2) return Error(line, "default needs one state name");
            // The first default stands; a second one is only logged.
            if (!defaultName.empty()) return Error(line, "default is given twice");
            defaultName = std::string(t[1]);
            defaultLine = line;
            return;
        }
        Error(line, "unknown line \"" + std::string(t[0]) + "\"");
    }

    struct PendingTransition {
        int line = 0;
        AnimatorTransition t;
    };

    std::string_view source;
    AnimatorController c;
    std::vector<PendingTransition> pending;
    std::string defaultName;
    int defaultLine = 0;
};

} // namespace

int AnimatorController::FindState(std::string_view name) const
{
    // State refuses a name already taken, so in a parsed controller there is at most one match.
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<const AnimatorController> ParseAnimatorController(std::string_view text,
                                                                  std::string_view source)
{
    Parser p(source);
    TextLines lines(text, std::string(source));
    for (TextLine line; lines.Next(line);) p.Line(line.number, line.text);
    p.Resolve();
    // The controller is moved out, which leaves the parser spent.
    return std::make_shared<const AnimatorController>(std::move(p.c));
}

std::shared_ptr<const AnimatorController> LoadAnimatorController(std::string_view relative)
{
    // A missing file is already logged by Resources, naming it.
    std::optional<std::string> text = Resources::ReadText(relative);
    // Null means the file could not be read; a file with bad lines still gives a controller.
    if (!text) return nullptr;
    // The joined name lives until the call returns, long enough for the parser's view of it.
    return ParseAnimatorController(*text, "data/" + std::string(relative));
}

} // namespace engine
