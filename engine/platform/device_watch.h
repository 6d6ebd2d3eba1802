#pragma once
// Hears of input devices coming and going (a pad plugged in) without polling. SDL finds a new
// pad only when it pumps events, and nothing wakes its event wait for one: a loop that sleeps
// there asks this watch instead, and looks around often for a short while after a change.
// On Linux a thread of its own waits for changes in the device folders (inotify) and calls
// `changed` for each; elsewhere, or when no folder can be watched, Watching() is false.
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class DeviceWatch {
public:
    // `changed` runs on the watch's thread. A folder that does not exist yet is watched from when
    // a change elsewhere finds it.
    DeviceWatch(std::vector<std::string> folders, std::function<void()> changed);
    ~DeviceWatch();
    DeviceWatch(const DeviceWatch&) = delete;
    DeviceWatch& operator=(const DeviceWatch&) = delete;

    bool Watching() const { return watching; }
    // How many changes were seen so far (any thread).
    unsigned Changes() const { return changes.load(); }

    // Where the system makes input devices: pads as event devices, and /dev itself for the
    // folder appearing with a first device and for raw HID pads.
    static std::vector<std::string> DefaultFolders() { return {"/dev", "/dev/input"}; }

private:
    bool WatchFolders();
    void Loop();

    std::vector<std::string> folders;
    std::function<void()> changed;
    std::atomic<unsigned> changes{0};
    bool watching = false;
    int notifyFd = -1;
    int stopFd = -1;
    std::thread thread;
};

} // namespace engine
