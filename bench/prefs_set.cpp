// What a store change costs the frame that makes it: the time each Set takes on the calling
// thread (the disk write runs on the store's own thread), mean and worst over many changes as
// a quiz makes them, and how long a Flush then waits for the disk.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/prefs.h"

int main()
{
    using Clock = std::chrono::steady_clock;
    namespace fs = std::filesystem;
    engine::Log::SetEcho(false);
    fs::path dir = fs::temp_directory_path() / ("homestay-bench-prefs-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    double total = 0, worst = 0, flush = 0;
    const int changes = 2000;
    {
        engine::PrefStore store((dir / "prefs.txt").string());
        for (int i = 0; i < 40; ++i) store.SetString("finalAnswer" + std::to_string(i), "대답 " + std::to_string(i));
        store.Flush();
        for (int i = 0; i < changes; ++i) {
            auto start = Clock::now();
            store.SetInt("ChapterTwoQuiz", i);
            double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            total += ms;
            worst = std::max(worst, ms);
        }
        auto start = Clock::now();
        store.Flush();
        flush = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    fs::remove_all(dir);
    std::printf("prefs Set on the calling thread: mean %.4f ms, worst %.4f ms over %d changes; final Flush %.2f ms\n",
                total / changes, worst, changes, flush);
    return 0;
}
