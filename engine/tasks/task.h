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
// Pass coroutine parameters by value and never write capturing coroutine lambdas.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/tasks/coroutine.h"

namespace engine {

// What a suspended task waits for. Shared by a task and the tasks it awaits.
struct TaskState {
    coro::coroutine_handle<> leaf;   // the innermost suspended coroutine: the one to resume
    double wakeTime = 0;             // WaitSeconds: game time to resume at
    std::function<bool()> until;     // WaitUntil: resume once it returns true
    uint64_t notBeforeFrame = 0;     // every wait lasts at least until this frame
    bool done = false;
    bool stopped = false;
};

class Task {
public:
    struct promise_type {
        TaskState* state = nullptr;
        coro::coroutine_handle<> continuation;

        Task get_return_object() { return Task(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            coro::coroutine_handle<> await_suspend(coro::coroutine_handle<promise_type> h) noexcept
            {
                promise_type& p = h.promise();
                if (p.continuation) return p.continuation;
                if (p.state) p.state->done = true;
                return coro::noop_coroutine();
            }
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

    // Takes the task and runs its first step now. Returns false when it already finished.
    bool Start(Task task);
    // Resumes every task whose wait is over. Tasks started during this call wait for the next.
    void Step();
    // Stops every task. Safe from inside one of the tasks: the running one ends at its next wait.
    void StopAll();
    size_t Count() const;
    bool Empty() const { return Count() == 0; }
    // Earliest wake time among tasks that wait for seconds only; a huge value when none.
    double NextWake() const;
    // True when some task waits on a condition (it must be polled every frame).
    bool HasConditionWait() const;

private:
    struct Entry {
        Task task;
        std::unique_ptr<TaskState> state;
    };
    void Reap();
    std::vector<Entry> entries;
    int running = 0;   // depth of Step()/Start() calls in progress: no erasing while > 0
};

} // namespace engine
