/*
 * Plays a script of steps against a Harness and reports how it went. The text is parsed in full
 * first, then each step becomes one or more Harness calls, in file order, until one gives a reason
 * for failing. Steps share the one running game, so each starts from the state the previous one
 * left. The result carries the failure message and the number of screenshots written.
 */
#include "engine/testing/play_file.h"

#include <filesystem>

#include "engine/anim/rig_renderer.h"
#include "engine/core/calendar.h"
#include "engine/platform/resources.h"
#include "engine/testing/harness.h"
#include "engine/testing/play_script.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"

namespace engine::testing {

namespace {
// Counted in game time, not by the clock. The failure text of the until step spells out 60 s, so
// change both together.
constexpr double kUntilTimeout = 60.0;

// Plays one step; the reason when it failed.
std::string Play(Harness& game, const PlayStep& step, const std::string& shotsDir, PlayResult& result)
{
    using K = PlayStep::Kind;
    const std::string& arg = step.arg;
    // A case that succeeds breaks out to the empty string at the end; one that fails returns its
    // reason at once.
    switch (step.kind) {
    case K::tap:
        if (!game.Tap(arg)) return game.LastError();
        break;
    case K::touch:
        // Without coordinates the default argument of Touch() applies, the point 960, 540.
        if (step.atPoint) game.Touch(step.point);
        else game.Touch();
        break;
    case K::escape:
        game.PressEscape();
        break;
    case K::key:
        game.PressKey(step.key);
        break;
    case K::hold:
        game.HoldKey(step.key);
        break;
    case K::release:
        game.ReleaseKey(step.key);
        break;
    case K::wheel:
        game.Wheel(float(step.amount));
        break;
    case K::drag:
        game.Drag(step.point, step.to);
        break;
    case K::type:
        game.Type(arg);
        break;
    case K::wait:
        game.RunSeconds(step.amount);
        break;
    case K::until:
        // The labels are searched again before every frame, so the step ends on the first frame
        // that shows the text.
        if (!game.RunUntil([&] { return game.AnyLabelContains(arg); }, kUntilTimeout))
            return "no shown label contains \"" + arg + "\" after 60 s";
        break;
    case K::shown:
    case K::hidden: {
        // What a player must (not) see now: a state a play file pins down.
        SceneObject* o = game.Find(arg);
        // A missing object fails the hidden step as well, so a misspelt path cannot pass for
        // something hidden.
        if (!o) return "no object \"" + arg + "\"";
        const bool shown = step.kind == K::shown;
        if (o->ActiveInHierarchy() != shown) return "\"" + arg + "\" is " + (shown ? "hidden" : "shown");
        break;
    }
    case K::date:
        // Takes effect without running a frame; the game can first react to it in the frames of a
        // later step.
        Calendar::SetToday(step.day);
        break;
    case K::focused: {
        // Where the keyboard focus stands, its ring shown.
        SceneObject* o = game.Find(arg);
        if (!o) return "no object \"" + arg + "\"";
        const EventSystem& events = game.GetScene().System<EventSystem>();
        const Selectable* f = events.KeyFocus();
        // Asks for three things: a focus exists, it is on this very object and not on a child, and
        // key mode is on. The message names the actual focus, and adds that the ring is hidden
        // when that is the case.
        if (!f || &f->Object() != o || !events.KeyMode())
            return "the key focus is on " + (f ? "\"" + f->Object().Path() + "\"" : std::string("nothing")) +
                   (events.KeyMode() ? "" : " (ring hidden)") + ", not \"" + arg + "\"";
        break;
    }
    case K::clip: {
        // What a character does now: the clip its rig shows (a reaction, a pose).
        SceneObject* o = game.Find(arg);
        if (!o) return "no object \"" + arg + "\"";
        const RigRenderer* rig = o->GetComponent<RigRenderer>();
        if (!rig) return "\"" + arg + "\" has no rig";
        // Checked before the clip name, so a hidden character fails even if its rig holds the
        // right clip.
        if (!o->ActiveInHierarchy()) return "\"" + arg + "\" is hidden";
        const std::string shows = rig->ClipName();
        if (shows != step.clip) return "\"" + arg + "\" shows \"" + shows + "\", not \"" + step.clip + "\"";
        break;
    }
    case K::unseen:
        // Looks once, at this moment; unlike until, it runs no frames.
        if (game.AnyLabelContains(arg)) return "a shown label contains \"" + arg + "\"";
        break;
    case K::shot: {
        std::error_code ec;
        // The error code is not read: whether the picture could be written is decided by
        // Screenshot() below.
        std::filesystem::create_directories(shotsDir, ec);
        std::string path = (std::filesystem::path(shotsDir) / (arg + ".png")).string();
        if (!game.Screenshot(path)) return "could not write " + path;
        ++result.shots;
        break;
    }
    }
    return "";
}
} // namespace

// A script that does not parse returns before any step has touched the game. When a step fails,
// the shots taken before it stay counted in the result.
PlayResult RunPlayText(Harness& game, const std::string& name, const std::string& text, const std::string& shotsDir)
{
    PlayResult result;
    PlayScript script = ParsePlayText(name, text);
    if (!script.ok) {
        result.ok = false;
        result.message = script.message;
        return result;
    }
    for (const PlayStep& step : script.steps) {
        if (std::string why = Play(game, step, shotsDir, result); !why.empty()) {
            result.ok = false;
            // The name and line go in front of the reason, as in "intro.txt:7: no object "Menu"".
            result.message = name + ":" + std::to_string(step.line) + ": " + why;
            return result;
        }
    }
    return result;
}

PlayResult RunPlayFile(Harness& game, const std::string& playFile, const std::string& shotsDir)
{
    FileBytes file = ReadFile(playFile);
    // A read error is reported under the file's name alone, as there is no line to point at.
    if (!file.error.empty()) {
        PlayResult r;
        r.ok = false;
        r.message = playFile + ": cannot read the play file (" + file.error + ")";
        return r;
    }
    return RunPlayText(game, playFile, file.bytes, shotsDir);
}

} // namespace engine::testing
