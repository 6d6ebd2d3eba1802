#pragma once
// Cuts one fuzz input into the parts a reader of several files takes: parts are separated by
// a 0x00 byte, missing parts are empty.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline std::vector<std::string> FuzzParts(const uint8_t* data, size_t size, size_t count)
{
    std::vector<std::string> parts(count);
    size_t part = 0;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0 && part + 1 < count) {
            ++part;
            continue;
        }
        parts[part] += char(data[i]);
    }
    return parts;
}
