// libFuzzer target for ruby markup in a story line: the split text and its readings must
// point inside the text (num1..num2 count codepoints).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "engine/text/utf8.h"
#include "story/story_ruby.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    engine::Log::SetEcho(false);
    std::string line(reinterpret_cast<const char*>(data), size);
    StoryRuby ruby = SplitStoryRuby(line);
    StoryRubyFaults(line);
    size_t length = engine::DecodeUtf8(ruby.text).size();
    for (const auto& r : ruby.readings)
        if (r.num1 < 0 || r.num2 < r.num1 || size_t(r.num2) > length) std::abort();
    return 0;
}
