#pragma once
// A widget's callback list (a button's onClick, a slider's onValueChanged): listeners are
// called in the order they were added. A listener may add or remove listeners, or destroy
// the widget, while the list is being called; the call goes on over the list as it was.
// A listener that throws is logged and skipped, so an exception never crosses the frame.
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace engine {

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    void AddListener(Listener fn)
    {
        if (fn) listeners.push_back(std::move(fn));
    }
    void RemoveAllListeners() { listeners.clear(); }
    size_t ListenerCount() const { return listeners.size(); }

    void Invoke(Args... args) const
    {
        std::vector<Listener> now = listeners;
        for (const Listener& fn : now) {
            try {
                fn(args...);
            } catch (const std::exception& e) {
                Log::Line(std::string("ui listener threw: ") + e.what());
            } catch (...) {
                Log::Line("ui listener threw");
            }
        }
    }

private:
    std::vector<Listener> listeners;
};

} // namespace engine
