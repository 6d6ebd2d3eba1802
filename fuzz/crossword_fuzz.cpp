// libFuzzer target for the crossword's three files: the input is cut at its first two NUL
// bytes into the letter grid, the number grid and the answer table. Any bytes must parse
// without a crash; whatever is kept stays inside the grid's rules (numbers 1 to 14 on letter
// cells, a playable question's answer one of its choices) and every fault names its file.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "crossword/crossword_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t a = input.find('\0');
    const size_t b = a == std::string::npos ? std::string::npos : input.find('\0', a + 1);
    const std::string letters = input.substr(0, a);
    const std::string numbers = a == std::string::npos ? "" : input.substr(a + 1, b == std::string::npos ? b : b - a - 1);
    const std::string answers = b == std::string::npos ? "" : input.substr(b + 1);
    const std::string sources[] = {"letters.txt", "numbers.txt", "answers.txt"};

    const CrosswordGrid g = ParseCrossword(&letters, sources[0], &numbers, sources[1], &answers, sources[2]);
    for (const std::string& f : g.faults)
        if (f.rfind(sources[0], 0) != 0 && f.rfind(sources[1], 0) != 0 && f.rfind(sources[2], 0) != 0) std::abort();
    for (int r = 0; r < kCrosswordRows; ++r)
        for (int c = 0; c < kCrosswordColumns; ++c) {
            const int n = g.numbers[size_t(r)][size_t(c)];
            if (n < 0 || n > kCrosswordQuestions) std::abort();
            if (n != 0 && g.lettersRead && g.letters[size_t(r)][size_t(c)].empty()) std::abort();
        }
    for (int q = 1; q <= kCrosswordQuestions; ++q) {
        if (!g.Playable(q)) continue;
        const auto& choices = CrosswordTables::Choices()[size_t(q - 1)];
        if (std::find(choices.begin(), choices.end(), g.answers[size_t(q - 1)][1]) == choices.end()) std::abort();
    }
    CheckCrosswordLayout(g, sources[0], sources[1]);
    return 0;
}
