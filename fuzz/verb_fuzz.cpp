// libFuzzer target for the verb files (table and explanations), cut from one input at a 0x00
// byte; the first byte picks how many rows are asked for.
#include <cstdint>

#include "chapter4/verb_lint.h"
#include "chapter4/verb_table.h"
#include "engine/core/log.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    engine::Log::SetEcho(false);
    if (size == 0) return 0;
    size_t rows = data[0] % 40;
    std::vector<std::string> parts = FuzzParts(data + 1, size - 1, 2);
    VerbTableRead read = VerbTable::Read(parts[0], parts[1], rows, "table.txt", "explain.txt");
    if (read.rows.size() != rows) std::abort();
    for (const auto& row : read.rows)
        for (const std::string& cell : row.sources) {
            VerbTable::Highlight(cell);
            VerbLint::GodanCells(VerbLint::DictionaryForm(cell));
        }
    VerbLint::Check(parts[0], parts[1], "table.txt", "explain.txt");
    return 0;
}
