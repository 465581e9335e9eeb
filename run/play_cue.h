// Sound cues: a clip from the resource table handed to the sound player.
#pragma once

#include <cstdint>

#include "assets/resource_ids.h"
#include "core/services.h"

namespace kelmoth {

// Sound resources of type "CUSTOM".
constexpr std::int16_t kStartCue = KELMOTH_START_CUE;
constexpr std::int16_t kEndCue = KELMOTH_END_CUE;  // also the quit cue

// Loads the clip afresh and starts it playing without waiting for it; a clip
// still sounding is cut off by the new one. The player's result is ignored:
// a clip that cannot play stays silent, as does one there is no memory to
// load. A missing resource throws, and nothing sounds.
void PlayCue(WindowServices& services, std::int16_t id);

}  // namespace kelmoth
