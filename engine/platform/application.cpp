#include "engine/platform/application.h"

#if !defined(__EMSCRIPTEN__)
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#endif

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/time.h"

namespace engine {

namespace {

struct Listener {
    int id;
    std::function<void(Lifecycle)> call;
};

std::vector<Listener>& Listeners()
{
    static std::vector<Listener> listeners;
    return listeners;
}

int nextListenerId = 1;

std::function<Reachability()>& Provider()
{
    static std::function<Reachability()> provider;
    return provider;
}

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
        if (!it->ifa_addr) continue;
        int family = it->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        unsigned flags = it->ifa_flags;
        if ((flags & IFF_LOOPBACK) || !(flags & IFF_UP) || !(flags & IFF_RUNNING)) continue;
        answer = Reachability::ViaLocalAreaNetwork;
        break;
    }
    freeifaddrs(list);
    return answer;
#endif
}

} // namespace

void Application::SetResolution(int width, int height, bool full)
{
    request = ScreenRequest{width, height, full};
    requestPending = true;
}

void Application::SetFullScreen(bool full)
{
    // Keeps a size asked for earlier in the same frame.
    if (!requestPending) request = ScreenRequest{};
    request.fullScreen = full;
    requestPending = true;
}

bool Application::FullScreen() { return requestPending ? request.fullScreen : fullScreen; }

bool Application::TakeScreenRequest(ScreenRequest& out)
{
    if (!requestPending) return false;
    out = request;
    requestPending = false;
    return true;
}

void Application::ReportScreen(int width, int height, bool full)
{
    screenWidth = width;
    screenHeight = height;
    fullScreen = full;
}

Reachability Application::InternetReachability()
{
    if (Provider()) return Provider()();
    return AskTheSystem();
}

void Application::SetReachabilityProvider(std::function<Reachability()> provider)
{
    Provider() = std::move(provider);
}

double Application::RealtimeSinceStartup() { return Time::Now(); }

int Application::AddLifecycleListener(std::function<void(Lifecycle)> listener)
{
    int id = nextListenerId++;
    Listeners().push_back({id, std::move(listener)});
    return id;
}

void Application::RemoveLifecycleListener(int id)
{
    auto& list = Listeners();
    list.erase(std::remove_if(list.begin(), list.end(), [id](const Listener& l) { return l.id == id; }),
               list.end());
}

void Application::Notify(Lifecycle event)
{
    // Walk a copy of the ids, so listeners can add and remove listeners while being called; one
    // removed before its turn is not called.
    std::vector<int> ids;
    for (const Listener& l : Listeners()) ids.push_back(l.id);
    for (int id : ids) {
        auto& list = Listeners();
        auto it = std::find_if(list.begin(), list.end(), [id](const Listener& l) { return l.id == id; });
        if (it == list.end()) continue;
        std::function<void(Lifecycle)> call = it->call;   // the listener may remove itself
        call(event);
    }
}

void Application::Reset()
{
    quitRequested = false;
    requestPending = false;
    request = ScreenRequest{};
    screenWidth = 1920;
    screenHeight = 1080;
    fullScreen = false;
    Listeners().clear();
    Provider() = nullptr;
}

} // namespace engine
