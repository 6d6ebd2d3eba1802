#pragma once

// Writes a score as a Standard MIDI File (format 1): a tempo track, then one track a part.
// The loop is written `passes` times back to back, so a renderer can play the second pass with
// the first pass's reverb tail flowing into it.

#include <cstdint>
#include <vector>

#include "tools/audio/score.h"

namespace audio {

std::vector<uint8_t> WriteMidi(const Score& score, int passes);

} // namespace audio
