// libFuzzer target for rich-text tags (<color=...>, <b> ...): spans stay inside the shown
// text, in order and not overlapping.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/text/rich_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view source(reinterpret_cast<const char*>(data), size);
    engine::RichTextResult r = engine::RichText::Parse(source);
    size_t last = 0;
    for (const auto& span : r.spans) {
        if (span.begin < last || span.end < span.begin || span.end > r.text.size()) std::abort();
        last = span.end;
    }
    engine::RichText::ParseColor(source);
    return 0;
}
