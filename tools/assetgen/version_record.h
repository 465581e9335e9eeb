// The version record, laid out as a Windows VS_VERSIONINFO block.
#pragma once

#include <cstdint>
#include <vector>

namespace kelmoth::assetgen {

constexpr std::size_t kVersionRecordSize = 788;

std::vector<std::uint8_t> version_record_bytes();

}  // namespace kelmoth::assetgen
