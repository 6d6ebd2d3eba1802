#include "engine/core/log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {
// The log is the process's stderr: one lock and one echo switch for it, and the captures of
// whoever listens (tests) whichever game or thread writes the line.
std::mutex& LogMutex()
{
    // Built on first use, so logging also works during static initialisation.
    static std::mutex m;
    return m;
}
std::vector<Log::Capture*>& Captures()
{
    static std::vector<Log::Capture*> c;
    return c;
}
std::atomic<bool> echoOn{true};
} // namespace

void Log::Line(std::string_view text)
{
    std::lock_guard lock(LogMutex());
    if (echoOn) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fputc('\n', stderr);
    }
    for (Capture* c : Captures()) c->lines.emplace_back(text);
}

// The flag is atomic and needs no lock.
void Log::SetEcho(bool echo) { echoOn = echo; }

Log::Capture::Capture()
{
    std::lock_guard lock(LogMutex());
    Captures().push_back(this);
}

Log::Capture::~Capture()
{
    std::lock_guard lock(LogMutex());
    auto& c = Captures();
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

// Returns a copy, as the list may grow once the lock is released.
std::vector<std::string> Log::Capture::Lines() const
{
    std::lock_guard lock(LogMutex());
    return lines;
}

bool Log::Capture::Contains(std::string_view part) const
{
    std::lock_guard lock(LogMutex());
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// Counts whole lines equal to the text, whereas Contains also matches part of a line.
size_t Log::Capture::Count(std::string_view exact) const
{
    std::lock_guard lock(LogMutex());
    return size_t(std::count(lines.begin(), lines.end(), exact));
}

void Log::Capture::Clear()
{
    std::lock_guard lock(LogMutex());
    lines.clear();
}

} // namespace engine
