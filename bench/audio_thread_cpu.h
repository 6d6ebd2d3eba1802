#pragma once
// CPU seconds SDL's audio threads ("SDLAudioP2" and the like) of a process have used so far,
// from their schedstat (nanoseconds on a CPU); -1 when the kernel keeps none. `tasks` is the
// process's task folder ("/proc/self/task", "/proc/<pid>/task"); no audio thread counts 0.
#include <filesystem>
#include <fstream>
#include <string>

inline double AudioThreadSeconds(const std::filesystem::path& tasks)
{
    std::error_code ec;
    double sum = 0;
    for (const auto& t : std::filesystem::directory_iterator(tasks, ec)) {
        std::ifstream comm(t.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name.rfind("SDLAudio", 0) != 0) continue;
        std::ifstream stat(t.path() / "schedstat");
        unsigned long long ns = 0;
        if (!(stat >> ns)) return -1;
        sum += double(ns) * 1e-9;
    }
    return ec ? -1 : sum;
}
