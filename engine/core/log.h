#pragma once
// The engine's log: plain lines, no levels. Lines go to stderr and to any capture sinks
// (the harness and tests read them). Safe to call from any thread.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
public:
    static void Line(std::string_view text);

    // While a Capture lives, every line is also appended to its list.
    class Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;
        std::vector<std::string> Lines() const;
        bool Contains(std::string_view part) const;
        size_t Count(std::string_view exact) const;
        void Clear();

    private:
        friend class Log;
        std::vector<std::string> lines;
    };

    // Turns stderr output off (benchmarks, quiet tests); capture still works.
    static void SetEcho(bool echo);
};

} // namespace engine
