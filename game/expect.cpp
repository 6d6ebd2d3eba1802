/*
 * Logs a wiring mistake once per caller-owned flag, however often it recurs.
 */
#include "game/expect.h"

#include <string>

#include "engine/core/log.h"

namespace game {

void WiringError(bool& said, std::string_view message)
{
    if (said) return;
    said = true;
    engine::Log::Line("wiring error: " + std::string(message));
}

} // namespace game
