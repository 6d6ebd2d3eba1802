/*
 * Plays a state machine over a shared controller: the setters store parameter values, and Update
 * moves the state's clock on and then looks for a transition to take. Bind comes first in Update
 * and in the setters, because it notices a replaced controller and rebuilds the parameter maps and
 * the state from it. Evaluate chooses a transition and Enter starts its target with a fresh clock.
 * NextWake repeats Evaluate's tests without changing anything, to tell when the next choice is
 * due.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace engine {

namespace {

bool FromAnyState(const AnimatorTransition& t) { return t.from.empty() || t.from == "*"; }

// Falls back to the first state when the named default is not found; gives -1 only for a
// controller without states.
int DefaultState(const AnimatorController& c)
{
    int index = c.FindState(c.defaultState);
    return index >= 0 || c.states.empty() ? index : 0;
}

// An exit time reached after whole frames of float steps lands a hair below the mark.
constexpr double kTimeSlack = 1e-4;

} // namespace

void Animator::Warn(std::string_view name, std::string_view what) const
{
    // One line per name whatever the message, and the set outlives a change of controller, so a
    // name once reported stays quiet for a different mistake too.
    if (warned.count(name)) return;
    warned.emplace(name);
    Log::Line("animator \"" + Object().Path() + "\": " + std::string(what));
}

bool Animator::Bind()
{
    // False means either no change or a new controller bound without entering a state; in both
    // cases OnEnable then enters the default state itself.
    if (controller == bound) return false;
    bound = controller;
    // Values of parameters the new controller also has are kept.
    std::map<std::string, bool, std::less<>> newBools, newTriggers;
    // Each kind is looked up in its own old map, so a name that turned from bool to trigger starts
    // as false.
    if (bound) {
        for (const auto& name : bound->bools) newBools[name] = bools.count(name) ? bools[name] : false;
        for (const auto& name : bound->triggers) newTriggers[name] = triggers.count(name) ? triggers[name] : false;
    }
    bools = std::move(newBools);
    triggers = std::move(newTriggers);
    // The old index means nothing in the new controller's list; with -1 CurrentStateInfo gives
    // null until a state is entered.
    state = -1;
    stateTime = 0;
    if (!bound || !IsActive()) return false;
    Enter(DefaultState(*bound));
    return true;
}

void Animator::Enter(int next)
{
    state = next;
    stateTime = 0;
    enteredFrame = Time::Frame();
    ++stateChanges;
}

void Animator::SetBool(std::string_view name, bool value)
{
    // Builds the maps of a controller assigned since the last Update, so a flag can be set right
    // after the assignment.
    Bind();
    if (auto it = bools.find(name); it != bools.end())
        it->second = value;
    else if (triggers.count(name))
        Warn(name, "\"" + std::string(name) + "\" is a trigger, not a bool");
    else
        Warn(name, "no parameter \"" + std::string(name) + "\"");
}

bool Animator::GetBool(std::string_view name) const
{
    // This method is const and cannot Bind: after the controller is replaced, a declared parameter
    // reads false until the next Bind, even if its value will be carried over.
    if (controller == bound) {
        if (auto it = bools.find(name); it != bools.end()) return it->second;
        if (auto it = triggers.find(name); it != triggers.end()) return it->second;
    }
    if (!HasParameter(name)) Warn(name, "no parameter \"" + std::string(name) + "\"");
    return false;
}

void Animator::SetTrigger(std::string_view name)
{
    Bind();
    if (auto it = triggers.find(name); it != triggers.end())
        it->second = true;
    else if (bools.count(name))
        Warn(name, "\"" + std::string(name) + "\" is a bool, not a trigger");
    else
        Warn(name, "no parameter \"" + std::string(name) + "\"");
}

// The name of a bool is passed over without a change or a log line.
void Animator::ResetTrigger(std::string_view name)
{
    Bind();
    if (auto it = triggers.find(name); it != triggers.end())
        it->second = false;
    else if (!bools.count(name))
        Warn(name, "no parameter \"" + std::string(name) + "\"");
}

bool Animator::HasParameter(std::string_view name) const
{
    if (!controller) return false;
    for (const auto& b : controller->bools)
        if (b == name) return true;
    for (const auto& t : controller->triggers)
        if (t == name) return true;
    return false;
}

const AnimatorState* Animator::CurrentStateInfo() const
{
    if (!bound || state < 0 || state >= static_cast<int>(bound->states.size())) return nullptr;
    // Points into the bound controller's list, so it is good only while that controller is kept
    // alive.
    return &bound->states[state];
}

const std::string& Animator::CurrentState() const
{
    static const std::string none;
    const AnimatorState* s = CurrentStateInfo();
    return s ? s->name : none;
}

float Animator::NormalizedTime() const
{
    const AnimatorState* s = CurrentStateInfo();
    if (!s) return 0;
    // Without a length there is no fraction to give: a looping state stays at 0, another counts as
    // finished. With length 0.5 and 1.25 s elapsed the ratio is 2.5, which gives 0.5 when looping
    // and 1 otherwise.
    if (s->length <= 0) return s->loop ? 0.0f : 1.0f;
    double t = stateTime / s->length;
    return static_cast<float>(s->loop ? t - std::floor(t) : std::min(t, 1.0));
}

void Animator::OnEnable()
{
    // Parameters stay as they were; the state starts over from the default.
    if (!Bind() && bound) Enter(DefaultState(*bound));
}

bool Animator::Holds(const AnimatorCondition& c, bool& usedTrigger)
{
    if (auto it = triggers.find(c.parameter); it != triggers.end()) {
        // Set even when the trigger is off, and not cleared here, so the caller starts it at false
        // for each transition.
        usedTrigger = true;
        return it->second;
    }
    if (auto it = bools.find(c.parameter); it != bools.end()) return it->second == c.value;
    Warn(c.parameter, "no parameter \"" + c.parameter + "\"");
    return false;
}

void Animator::Evaluate()
{
    const AnimatorState* current = CurrentStateInfo();
    for (const AnimatorTransition& t : bound->transitions) {
        bool any = FromAnyState(t);
        if (!any && (!current || t.from != current->name)) continue;
        // A negative exit time means none. With an exit at 0.5, a clock of 0.49995 already passes.
        if (t.exitTime >= 0 && stateTime + kTimeSlack < t.exitTime) continue;
        bool usedTrigger = false, holds = true;
        // Holds stands left of the && so that it runs for each condition even after one has
        // failed, and each unknown parameter gets its log line.
        for (const auto& c : t.conditions) holds = Holds(c, usedTrigger) && holds;
        if (!holds) continue;
        int target = bound->FindState(t.to);
        if (target < 0) {
            Warn(t.to, "no state \"" + t.to + "\"");
            continue;
        }
        // Moving on instead of returning lets the transitions further down the list have their
        // turn.
        if (any && target == state && !usedTrigger) continue;
        for (const auto& c : t.conditions)
            if (auto it = triggers.find(c.parameter); it != triggers.end()) it->second = false;
        Enter(target);
        return;
    }
}

double Animator::NextWake() const
{
    if (!bound) return kNoWake;
    const AnimatorState* current = CurrentStateInfo();
    double best = kNoWake;
    for (const AnimatorTransition& t : bound->transitions) {
        bool any = FromAnyState(t);
        if (!any && (!current || t.from != current->name)) continue;
        bool usedTrigger = false, holds = true;
        // Written out instead of calling Holds, which can log; an unknown parameter just counts as
        // not holding.
        for (const auto& c : t.conditions) {
            if (auto it = triggers.find(c.parameter); it != triggers.end()) {
                usedTrigger = true;
                holds = holds && it->second;
            } else if (auto b = bools.find(c.parameter); b != bools.end()) {
                holds = holds && b->second == c.value;
            } else {
                holds = false;
            }
        }
        if (!holds) continue;
        int target = bound->FindState(t.to);
        if (target < 0 || (any && target == state && !usedTrigger)) continue;
        // With an exit at 2 and 0.5 s elapsed the wait is 1.5 s; an exit time already passed gives
        // 0, which means now.
        const double wait = t.exitTime >= 0 ? std::max(0.0, t.exitTime - stateTime) : 0.0;
        best = std::min(best, Time::Now() + wait);
    }
    return best;
}

void Animator::Update()
{
    Bind();
    if (!bound) return;
    // A state entered earlier this frame (on enable) starts at 0 in this Update.
    if (enteredFrame != Time::Frame()) stateTime += Time::Delta();
    // Comes after the clock has moved, so an exit time reached in this frame is acted on in this
    // frame.
    Evaluate();
}

} // namespace engine
