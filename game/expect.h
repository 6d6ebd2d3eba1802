#pragma once
// A manager missing from the scene is a wiring mistake, not a state to skip over quietly.
//
//   HS_EXPECT(gm, "no GameManager: BuildStoryScene must run before BuildQuizScene");
//
// returns from the calling function when `gm` is null, after one log line (once per place in
// the code) saying what is missing and how to fix it. HS_EXPECT_OR(ptr, value, message)
// returns `value`; HS_EXPECT_CO(ptr, message) is for tasks (co_return).
#include <string_view>

namespace game {
// Logs "wiring error: <message>" the first time `said` is false, and sets it.
void WiringError(bool& said, std::string_view message);
} // namespace game

// The flag is static, once per place for the process: the mistake is the code's, not one game's.
#define HS_EXPECT_SAY_(message)                                                                       \
    do {                                                                                              \
        static bool hsSaid_ = false;                                                                  \
        ::game::WiringError(hsSaid_, message);                                                        \
    } while (0)

#define HS_EXPECT(ptr, message)                                                                       \
    do {                                                                                              \
        if (!(ptr)) {                                                                                 \
            HS_EXPECT_SAY_(message);                                                                  \
            return;                                                                                   \
        }                                                                                             \
    } while (0)

#define HS_EXPECT_OR(ptr, value, message)                                                             \
    do {                                                                                              \
        if (!(ptr)) {                                                                                 \
            HS_EXPECT_SAY_(message);                                                                  \
            return value;                                                                             \
        }                                                                                             \
    } while (0)

#define HS_EXPECT_CO(ptr, message)                                                                    \
    do {                                                                                              \
        if (!(ptr)) {                                                                                 \
            HS_EXPECT_SAY_(message);                                                                  \
            co_return;                                                                                \
        }                                                                                             \
    } while (0)
