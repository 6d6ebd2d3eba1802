#include "engine/platform/device_watch.h"

#include "engine/core/log.h"

#if defined(__linux__) && !defined(__ANDROID__)
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#define HOMESTAY_DEVICE_WATCH 1
#endif

namespace engine {

#if defined(HOMESTAY_DEVICE_WATCH)

DeviceWatch::DeviceWatch(std::vector<std::string> f, std::function<void()> c)
    : folders(std::move(f)), changed(std::move(c))
{
    notifyFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    stopFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (notifyFd < 0 || stopFd < 0 || !WatchFolders()) {
        // No folder (a container) or no inotify: the loop falls back to looking around now and then.
        if (notifyFd >= 0) close(notifyFd);
        if (stopFd >= 0) close(stopFd);
        notifyFd = stopFd = -1;
        return;
    }
    watching = true;
    thread = std::thread([this] { Loop(); });
}

bool DeviceWatch::WatchFolders()
{
    // Made, gone, renamed, and permissions: a device node can be opened only once they are set.
    const uint32_t mask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB;
    bool any = false;
    // Watching a folder again only keeps its watch.
    for (const std::string& folder : folders)
        if (inotify_add_watch(notifyFd, folder.c_str(), mask) >= 0) any = true;
    return any;
}

DeviceWatch::~DeviceWatch()
{
    if (!watching) return;
    const uint64_t one = 1;
    if (write(stopFd, &one, sizeof one) < 0) Log::Line("device watch: cannot stop its thread");
    thread.join();
    close(notifyFd);
    close(stopFd);
}

void DeviceWatch::Loop()
{
    pollfd fds[2] = {{notifyFd, POLLIN, 0}, {stopFd, POLLIN, 0}};
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        // Read every event waiting: several come at once when a device appears.
        bool any = false;
        while (read(notifyFd, buffer, sizeof buffer) > 0) any = true;
        if (!any) continue;
        WatchFolders();   // a folder may have just been made
        ++changes;
        if (changed) changed();
    }
}

#else

DeviceWatch::DeviceWatch(std::vector<std::string> f, std::function<void()> c)
    : folders(std::move(f)), changed(std::move(c))
{
}
DeviceWatch::~DeviceWatch() = default;
bool DeviceWatch::WatchFolders() { return false; }
void DeviceWatch::Loop() {}

#endif

} // namespace engine
