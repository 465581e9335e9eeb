// The files embedded_assets.S copies into the program's read-only data: for
// each, its first byte and its size.
#pragma once

#include <cstdint>

#include "assets/resources.h"

// Declares the embedded file `name`.
#define KELMOTH_EMBEDDED_FILE(name)                       \
    extern "C" const std::uint8_t kelmoth_asset_##name[]; \
    extern "C" const std::uint32_t kelmoth_asset_##name##_size;
// Its bytes.
#define KELMOTH_EMBEDDED_BYTES(name) ::kelmoth::assets::Bytes(kelmoth_asset_##name, kelmoth_asset_##name##_size)
