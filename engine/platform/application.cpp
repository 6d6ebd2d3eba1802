/*
 * Holds what the game asks of its window and what the frame loop reports back, in one State per
 * Context. A screen request stays pending until TakeScreenRequest hands it out once; ReportScreen
 * then records the real window separately. Lifecycle events go to listeners known by id, and
 * reachability comes from a provider if set, else from the system.
 */
#include "engine/platform/application.h"

#if !defined(__EMSCRIPTEN__)
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#endif

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/time.h"

namespace engine {

namespace {

struct Listener {
    int id;
    std::function<void(Lifecycle)> call;
};

} // namespace

struct Application::State {
    bool quitRequested = false;
    // Kept apart from the request, because an all-default request is a valid one: windowed, at the
    // current size.
    bool requestPending = false;
    ScreenRequest request{};
    int screenWidth = 1920, screenHeight = 1080;
    bool fullScreen = false;
    std::vector<Listener> listeners;
    int nextListenerId = 1;
    std::function<Reachability()> reachabilityProvider;   // a test's stand-in for the OS question
};

Application::State& Application::S() { return Context::Current().Get<State>(); }

void Application::Quit() { S().quitRequested = true; }
bool Application::QuitRequested() { return S().quitRequested; }
void Application::ResetQuit() { S().quitRequested = false; }
int Application::ScreenWidth() { return S().screenWidth; }
int Application::ScreenHeight() { return S().screenHeight; }

namespace {

Reachability AskTheSystem()
{
#if defined(__EMSCRIPTEN__)
    // The page was loaded, so the browser is online as far as we can tell without asking it.
    return Reachability::ViaLocalAreaNetwork;
#else
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return Reachability::NotReachable;
    Reachability answer = Reachability::NotReachable;
    for (ifaddrs* it = list; it; it = it->ifa_next) {
        // getifaddrs may list an interface without an address.
        if (!it->ifa_addr) continue;
        int family = it->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        unsigned flags = it->ifa_flags;
        // IFF_UP says the interface is enabled, IFF_RUNNING that it is operational; an enabled
        // port without a cable usually lacks the second.
        if ((flags & IFF_LOOPBACK) || !(flags & IFF_UP) || !(flags & IFF_RUNNING)) continue;
        answer = Reachability::ViaLocalAreaNetwork;
        // Leaves the loop rather than the function, so the list is still freed below.
        break;
    }
    freeifaddrs(list);
    return answer;
#endif
}

} // namespace

void Application::SetResolution(int width, int height, bool full)
{
    // Replaces the whole request, including a full-screen choice made earlier in the frame.
    S().request = ScreenRequest{width, height, full};
    S().requestPending = true;
}

void Application::SetFullScreen(bool full)
{
    // Keeps a size asked for earlier in the same frame.
    if (!S().requestPending) S().request = ScreenRequest{};
    S().request.fullScreen = full;
    S().requestPending = true;
}

bool Application::FullScreen() { return S().requestPending ? S().request.fullScreen : S().fullScreen; }

bool Application::ScreenRequestPending() { return S().requestPending; }

bool Application::TakeScreenRequest(ScreenRequest& out)
{
    if (!S().requestPending) return false;
    out = S().request;
    S().requestPending = false;
    return true;
}

void Application::ReportScreen(int width, int height, bool full)
{
    S().screenWidth = width;
    S().screenHeight = height;
    S().fullScreen = full;
}

Reachability Application::InternetReachability()
{
    if (S().reachabilityProvider) return S().reachabilityProvider();
    return AskTheSystem();
}

void Application::SetReachabilityProvider(std::function<Reachability()> provider)
{
    S().reachabilityProvider = std::move(provider);
}

double Application::RealtimeSinceStartup() { return Time::Now(); }

int Application::AddLifecycleListener(std::function<void(Lifecycle)> listener)
{
    // Ids count up and are not reused until Reset, so removing an id twice cannot hit a newer
    // listener.
    int id = S().nextListenerId++;
    S().listeners.push_back({id, std::move(listener)});
    return id;
}

void Application::RemoveLifecycleListener(int id)
{
    auto& list = S().listeners;
    list.erase(std::remove_if(list.begin(), list.end(), [id](const Listener& l) { return l.id == id; }),
               list.end());
}

void Application::Notify(Lifecycle event)
{
    // Walk a copy of the ids, so listeners can add and remove listeners while being called; one
    // removed before its turn is not called.
    std::vector<int> ids;
    for (const Listener& l : S().listeners) ids.push_back(l.id);
    // With listeners 1, 2 and 3, if 1 removes 2 and adds 4, this event reaches 1 and 3 only.
    for (int id : ids) {
        auto& list = S().listeners;
        auto it = std::find_if(list.begin(), list.end(), [id](const Listener& l) { return l.id == id; });
        if (it == list.end()) continue;
        // Calling through the list entry would be unsafe: removing or adding a listener can
        // destroy or move the function while it runs.
        std::function<void(Lifecycle)> call = it->call;   // the listener may remove itself
        call(event);
    }
}

void Application::Reset()
{
    // Ids start from 1 again, so one kept from before may name a new listener.
    S() = State{};
}

} // namespace engine
