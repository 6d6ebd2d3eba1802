// libFuzzer target for ruby markup in a story line: the split text and its readings must
// point inside the text (num1..num2 count codepoints).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "story/story_ruby.h"

namespace {

size_t Codepoints(const std::string& s)
{
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    engine::Log::SetEcho(false);
    std::string line(reinterpret_cast<const char*>(data), size);
    StoryRuby ruby = SplitStoryRuby(line);
    StoryRubyFaults(line);
    size_t length = Codepoints(ruby.text);
    for (const auto& r : ruby.readings)
        if (r.num1 < 0 || r.num2 < r.num1 || size_t(r.num2) > length) std::abort();
    return 0;
}
