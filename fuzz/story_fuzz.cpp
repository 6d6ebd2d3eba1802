// libFuzzer target for story scripts: the checker walks every line and field as the story
// engine reads them, and each line's text goes through the ruby markup reader.
#include <cstdint>
#include <string>

#include "engine/core/log.h"
#include "story/story_ruby.h"
#include "story/story_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    engine::Log::SetEcho(false);
    std::string text(reinterpret_cast<const char*>(data), size);
    StageLists lists;
    StoryScript::CheckScript("fuzz.txt", text, lists);
    for (const std::string& line : StoryScript::SplitLines(text)) {
        std::vector<std::string> fields = StoryScript::SplitFields(line);
        if (fields.size() > StoryScript::serifu) {
            StoryRuby ruby = SplitStoryRuby(fields[StoryScript::serifu]);
            (void)ruby;
            StoryRubyFaults(fields[StoryScript::serifu]);
        }
    }
    return 0;
}
