#pragma once
// Frame tasks: member coroutines of a component that run across frames.
//
//   engine::Task Curtain::Show() { overlay->SetActive(true); co_await engine::WaitSeconds(0.5f); ... }
//   StartTask(Show());   // the first step runs inside this call
//
// Every co_await on a wait suspends until a later frame (at least the next one), so a wait of
// 0 seconds lasts until the next frame. A task may co_await another Task: the inner one runs
// at once, inline, and the outer one goes on when it ends. Tasks are owned by the component
// that started them (TaskRunner); they stop on StopAllTasks(), deactivation and destroy.
// A member coroutine also belongs to its own object (TaskOwner): wherever it runs, it never
// resumes once that object is destroyed or disabled, so no task touches a dead `this`.
//   engine::TaskHandle h = StartTask(Blink());  ...  h.Stop();   // stops that one task
// Pass coroutine parameters by value and never write capturing coroutine lambdas.
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/coroutine.h"

namespace engine {

class TaskOwner;

// Shared between an owner and the coroutines that are its members; outlives the owner.
struct TaskOwnerLife {
    const TaskOwner* owner = nullptr;   // null once the owner is gone
    uint64_t epoch = 0;                 // bumped each time the owner is disabled
};

// Anything whose member coroutines must stop with it (every Component). The coroutine finds
// its owner by itself: a member coroutine's promise is built from the object it is called on.
class TaskOwner {
public:
    TaskOwner() : life(std::make_shared<TaskOwnerLife>()) { life->owner = this; }
    virtual ~TaskOwner() { life->owner = nullptr; }
    TaskOwner(const TaskOwner&) = delete;
    TaskOwner& operator=(const TaskOwner&) = delete;

    // True while its member coroutines may run.
    virtual bool TasksMayRun() const { return true; }

protected:
    // Ends every member coroutine created so far, on whatever runner it waits.
    void EndMemberTasks() { ++life->epoch; }

private:
    friend class Task;
    std::shared_ptr<TaskOwnerLife> life;
};

struct TaskState;
class TaskHandle;

class Task {
public:
    struct promise_type {
        TaskState* state = nullptr;
        coro::coroutine_handle<promise_type> continuation;   // the awaiting task's frame, if any
        std::shared_ptr<TaskOwnerLife> owner;    // set for member coroutines of a TaskOwner
        uint64_t ownerEpoch = 0;

        promise_type() = default;
        // A member coroutine receives its object first: remember it when it is a TaskOwner.
        template <class Self, class... Args>
        explicit promise_type(Self& self, Args&...)
        {
            if constexpr (std::is_base_of_v<TaskOwner, std::remove_cvref_t<Self>>) {
                owner = static_cast<const TaskOwner&>(self).life;
                ownerEpoch = owner->epoch;
            }
        }
        // False once the owner of this frame or of any frame awaiting it is gone or disabled.
        bool OwnersLive() const;

        Task get_return_object() { return Task(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            coro::coroutine_handle<> await_suspend(coro::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Task() = default;
    Task(Task&& o) noexcept : handle(std::exchange(o.handle, {})) {}
    Task& operator=(Task&& o) noexcept
    {
        if (this != &o) {
            Reset();
            handle = std::exchange(o.handle, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Reset(); }

    bool Valid() const { return bool(handle); }

    // co_await of a Task runs it inline; the caller goes on when it finishes.
    bool await_ready() const noexcept { return !handle || handle.done(); }
    coro::coroutine_handle<> await_suspend(coro::coroutine_handle<promise_type> caller) noexcept
    {
        handle.promise().state = caller.promise().state;
        handle.promise().continuation = caller;
        return handle;
    }
    void await_resume() const noexcept {}

private:
    friend class TaskRunner;
    explicit Task(coro::coroutine_handle<promise_type> h) : handle(h) {}
    void Reset()
    {
        if (handle) handle.destroy();
        handle = {};
    }
    coro::coroutine_handle<promise_type> handle;
};

// What a suspended task waits for. Shared by a task and the tasks it awaits.
struct TaskState {
    coro::coroutine_handle<Task::promise_type> leaf;   // the innermost suspended frame: the one to resume
    double wakeTime = 0;             // WaitSeconds: game time to resume at
    std::function<bool()> until;     // WaitUntil: resume once it returns true
    uint64_t notBeforeFrame = 0;     // every wait lasts at least until this frame
    bool done = false;
    bool stopped = false;
};

inline coro::coroutine_handle<> Task::promise_type::FinalAwaiter::await_suspend(
    coro::coroutine_handle<promise_type> h) noexcept
{
    promise_type& p = h.promise();
    if (p.continuation) return p.continuation;
    if (p.state) p.state->done = true;
    return coro::noop_coroutine();
}

// Stops one task started on a runner; empty when the task ended at once. Holds no ownership:
// the runner (its component) may go first, after which Stop does nothing.
class TaskHandle {
public:
    TaskHandle() = default;
    // The task never resumes again; a task stopping itself ends at its next wait.
    void Stop();
    // Started and not finished, stopped or gone with its runner.
    bool Running() const;

private:
    friend class TaskRunner;
    explicit TaskHandle(std::weak_ptr<TaskState> s) : state(std::move(s)) {}
    std::weak_ptr<TaskState> state;
};

// Awaitables. Each suspends at least until the next frame.
struct WaitSeconds {
    float seconds;
    explicit WaitSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<Task::promise_type> h) const;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<Task::promise_type> h);
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<Task::promise_type> h) const;
    void await_resume() const noexcept {}
};

// The tasks of one component, resumed once a frame by the scene.
class TaskRunner {
public:
    TaskRunner() = default;
    TaskRunner(const TaskRunner&) = delete;
    TaskRunner& operator=(const TaskRunner&) = delete;
    ~TaskRunner();

    // Takes the task and runs its first step now. The handle is empty when it already finished.
    TaskHandle Start(Task task);
    // Resumes every task whose wait is over. Tasks started during this call wait for the next.
    // How many went on.
    size_t Step();
    // Stops every task. Safe from inside one of the tasks: the running one ends at its next wait.
    void StopAll();
    size_t Count() const;
    bool Empty() const { return Count() == 0; }
    // Earliest wake time among tasks that wait for seconds only; a huge value when none.
    double NextWake() const;
    // True when some task waits on a condition (it must be polled every frame).
    bool HasConditionWait() const;
    // True when a task waiting on a condition would go on now: its predicate holds. Nothing
    // changes between two frames, so one that does not hold waits for input or for a frame
    // that is due anyway (a condition on game time alone needs a WaitSeconds beside it).
    bool ConditionHolds() const;

private:
    struct Entry {
        Task task;
        std::shared_ptr<TaskState> state;
    };
    void Reap();
    std::vector<Entry> entries;
    int running = 0;   // depth of Step()/Start() calls in progress: no erasing while > 0
};

} // namespace engine
