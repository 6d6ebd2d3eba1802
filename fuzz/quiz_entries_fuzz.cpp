// libFuzzer target for quiz entry files (data/quiz/): any bytes read without a crash; a bad
// line is logged and skipped.
#include <cstdint>
#include <string_view>

#include "engine/core/log.h"
#include "quiz/quiz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    engine::Log::SetEcho(false);
    ParseQuizEntries(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt");
    return 0;
}
