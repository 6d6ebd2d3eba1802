#pragma once
// Everything one running game holds that outlives a frame: data roots, picture/rig/controller/
// sound caches, fonts, the preference store, input, application flags, the worker pool. The
// App and every test Harness create one and own it; a test of its own gets a fresh one too
// (tests/support), so no game sees what the one before it left behind.
//
// Each layer keeps its part as a type of its own stored here (`Context::Current().Get<Input
// State>()`), made on first use and destroyed with the context, the last made first; the core
// knows none of them, so the layers above still point down. Contexts nest: the newest living
// one is current, and the one before it comes back when it ends. Main thread creates and ends
// them; Get is safe from any thread, and a worker thread of a context sees that context.
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {

class Context {
public:
    Context();
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // The newest living context (on a worker thread: the one that started the thread). When
    // none lives, one made for the process (tools, benchmarks, tests between contexts).
    static Context& Current();

    // This context's part of type T, made with T() on first use. T's constructor may Get other
    // parts: those are made first and so outlive it.
    template <class T>
    T& Get()
    {
        const void* key = &Key<T>::id;
        {
            std::lock_guard lock(mutex);
            if (void* p = Find(key)) return *static_cast<T*>(p);
        }
        auto part = std::make_unique<Holder<T>>();   // outside the lock: it may Get others
        std::lock_guard lock(mutex);
        if (void* p = Find(key)) return *static_cast<T*>(p);   // another thread was first
        T& made = part->value;
        parts.push_back({key, &made, std::move(part)});
        return made;
    }

    // Makes `context` current on the calling worker thread (null: back to the main one's).
    static void BindThread(Context* context);

private:
    template <class T>
    struct Key {
        static inline const char id = 0;   // its address names T
    };
    struct Part {
        virtual ~Part() = default;
    };
    template <class T>
    struct Holder : Part {
        T value;
    };
    struct Entry {
        const void* key;
        void* value;
        std::unique_ptr<Part> part;
    };
    void* Find(const void* key) const;

    std::mutex mutex;
    std::vector<Entry> parts;
    Context* previous = nullptr;
};

} // namespace engine
