/*
 * Drives coroutines across game frames. Start runs a task to its first wait; the wait's
 * await_suspend records in the shared TaskState which coroutine frame to resume and when, and a
 * later Step checks that record and resumes it. Finishing and stopping only set flags there. Reap
 * destroys the coroutine frames, and only when no Start or Step is still on the stack.
 */
#include "engine/core/task.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

void Task::promise_type::unhandled_exception()
{
    Log::Line("frame task threw an exception; stopping the game");
    std::abort();
}

bool Task::promise_type::OwnersLive() const
{
    // Walks outward from this frame through the frames awaiting it, so an inner task also stops
    // when the owner of an outer one is gone.
    for (const promise_type* p = this; p; p = p->continuation ? &p->continuation.promise() : nullptr) {
        if (!p->owner) continue;
        const TaskOwner* o = p->owner->owner;
        // The epoch catches an owner disabled and enabled again: a task created at epoch 0 stays
        // dead at epoch 1, even though TasksMayRun() is true once more.
        if (!o || p->owner->epoch != p->ownerEpoch || !o->TasksMayRun()) return false;
    }
    return true;
}

void TaskHandle::Stop()
{
    // Only marks the task; its coroutine frame lives on until a later Reap.
    if (auto s = state.lock()) s->stopped = true;
}

bool TaskHandle::Running() const
{
    auto s = state.lock();
    return s && !s->done && !s->stopped;
}

void WaitSeconds::await_suspend(coro::coroutine_handle<Task::promise_type> h) const
{
    TaskState* s = h.promise().state;
    s->leaf = h;
    s->wakeTime = Time::Now() + double(seconds);
    // Step looks at the predicate first, so one left here would hide the wake time.
    s->until = nullptr;
    s->notBeforeFrame = Time::Frame() + 1;
}

void WaitUntil::await_suspend(coro::coroutine_handle<Task::promise_type> h)
{
    TaskState* s = h.promise().state;
    s->leaf = h;
    s->wakeTime = 0;
    s->until = std::move(predicate);
    s->notBeforeFrame = Time::Frame() + 1;
}

void NextFrame::await_suspend(coro::coroutine_handle<Task::promise_type> h) const
{
    TaskState* s = h.promise().state;
    s->leaf = h;
    // Zero is a time already reached, which leaves the frame number as the only gate: asked for in
    // frame 10, it resumes in frame 11.
    s->wakeTime = 0;
    s->until = nullptr;
    s->notBeforeFrame = Time::Frame() + 1;
}

TaskRunner::~TaskRunner()
{
    // Frames are destroyed with their Task; inner tasks die with the outer frame.
    entries.clear();
}

TaskHandle TaskRunner::Start(Task task)
{
    if (!task.handle) return {};
    if (!task.handle.promise().OwnersLive()) {
        Log::Line("task not started: the component it belongs to is inactive or gone");
        return {};
    }
    auto state = std::make_shared<TaskState>();
    task.handle.promise().state = state.get();
    state->leaf = task.handle;
    entries.push_back(Entry{std::move(task), state});
    // Holds off Reap while the task runs: a nested Start or StopAll would otherwise destroy the
    // coroutine frame being executed.
    ++running;
    state->leaf.resume();
    --running;
    Reap();
    if (state->done || state->stopped) return {};
    return TaskHandle(state);
}

size_t TaskRunner::Step()
{
    size_t resumed = 0;
    const uint64_t frame = Time::Frame();
    const double now = Time::Now();
    ++running;
    // Index loop: tasks started meanwhile are appended and wait for their own next frame.
    size_t count = entries.size();
    for (size_t i = 0; i < count && i < entries.size(); ++i) {
        // Points at the heap state, not the entry: a resumed task may start others and make the
        // vector reallocate.
        TaskState* s = entries[i].state.get();
        if (s->done || s->stopped || frame < s->notBeforeFrame) continue;
        if (!s->leaf.promise().OwnersLive()) {
            // A member of a component that was disabled or destroyed: its `this` may be gone,
            // so neither the wait's predicate nor the task may run again.
            s->stopped = true;
            continue;
        }
        if (s->until) {
            if (!s->until()) continue;
        } else if (now < s->wakeTime) {
            continue;
        }
        if (s->stopped) continue;   // the predicate itself may stop tasks
        // Cleared before resuming, because the task may set a new predicate at its next wait.
        s->until = nullptr;
        ++resumed;
        s->leaf.resume();
    }
    --running;
    Reap();
    return resumed;
}

void TaskRunner::StopAll()
{
    for (Entry& e : entries) e.state->stopped = true;
    Reap();
}

void TaskRunner::Reap()
{
    if (running > 0) return;
    // Move out first: destroying a frame may run destructors that start or stop tasks.
    std::vector<Entry> dead;
    auto it = std::stable_partition(entries.begin(), entries.end(),
                                    [](const Entry& e) { return !e.state->done && !e.state->stopped; });
    std::move(it, entries.end(), std::back_inserter(dead));
    entries.erase(it, entries.end());
    dead.clear();
}

size_t TaskRunner::Count() const
{
    return size_t(std::count_if(entries.begin(), entries.end(),
                                [](const Entry& e) { return !e.state->done && !e.state->stopped; }));
}

double TaskRunner::NextWake() const
{
    double best = std::numeric_limits<double>::max();
    for (const Entry& e : entries) {
        const TaskState& s = *e.state;
        // A task waiting for the next frame counts here with wake time 0, so it makes the result
        // 0.
        if (s.done || s.stopped || s.until) continue;
        best = std::min(best, s.wakeTime);
    }
    return best;
}

bool TaskRunner::HasConditionWait() const
{
    return std::any_of(entries.begin(), entries.end(), [](const Entry& e) {
        return !e.state->done && !e.state->stopped && bool(e.state->until);
    });
}

bool TaskRunner::ConditionHolds() const
{
    for (const Entry& e : entries) {
        const TaskState& s = *e.state;
        // Owners are checked before the predicate is called, since it may use an object that is
        // gone. Step asks the predicate again, so it should have no side effects.
        if (s.done || s.stopped || !s.until || !s.leaf.promise().OwnersLive()) continue;
        if (s.until()) return true;
    }
    return false;
}

} // namespace engine
