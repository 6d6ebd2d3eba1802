// libFuzzer target for the preference file parser: any bytes must parse without a crash, and
// whatever was kept must write out as a clean file that reads back to the same values.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/platform/prefs.h"

namespace {

bool Same(const engine::PrefStore::Value& a, const engine::PrefStore::Value& b)
{
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) {
        float fb = std::get<float>(b);
        return std::memcmp(fa, &fb, sizeof fb) == 0 || (std::isnan(*fa) && std::isnan(fb));
    }
    return a == b;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using engine::PrefStore;
    PrefStore::ParseResult first = PrefStore::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if ((first.firstBadLine == 0) != first.problem.empty()) std::abort();
    if (first.firstBadLine == 0 && first.badLines != 0) std::abort();

    std::string clean = PrefStore::Serialize(first.values);
    PrefStore::ParseResult second = PrefStore::Parse(clean);
    if (second.firstBadLine != 0 || second.values.size() != first.values.size()) std::abort();
    for (const auto& [key, value] : first.values) {
        auto it = second.values.find(key);
        if (it == second.values.end() || !Same(it->second, value)) std::abort();
    }
    return 0;
}
