#include "engine/core/context.h"

#include <atomic>
#include <cassert>

namespace engine {

namespace {
// Which context is current cannot live in a context: the newest one, and per worker thread the
// one that started it.
std::atomic<Context*> newest{nullptr};
thread_local Context* bound = nullptr;
} // namespace

Context::Context() : previous(newest.load()) { newest = this; }

Context::~Context()
{
    assert(newest.load() == this && "contexts end in the reverse order they were made");
    // The last made first: a part made later may use one made before it until it is gone.
    while (!parts.empty()) {
        std::unique_ptr<Part> part;
        {
            std::lock_guard lock(mutex);
            part = std::move(parts.back().part);
            parts.pop_back();
        }
        part.reset();
    }
    newest = previous;
}

Context& Context::Current()
{
    if (bound) return *bound;
    if (Context* c = newest.load()) return *c;
    // Made once and never ended: tools and benchmarks that run no game of their own.
    static Context* process = [] {
        Context* c = new Context;
        newest = c->previous;   // it stands under every later one, not in their chain
        c->previous = nullptr;
        return c;
    }();
    return *process;
}

void Context::BindThread(Context* context) { bound = context; }

void* Context::Find(const void* key) const
{
    for (const Entry& e : parts)
        if (e.key == key) return e.value;
    return nullptr;
}

} // namespace engine
