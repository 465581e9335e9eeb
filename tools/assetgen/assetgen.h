// Every file the asset generator writes into assets/, by name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kelmoth::assetgen {

struct GeneratedFile {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

std::vector<GeneratedFile> generate_assets();

void write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// Writes each generated file into `directory`.
void write_assets(const std::filesystem::path& directory);

// PNG pictures of every asset for a person to look at: the pictures enlarged
// over a checkerboard and each clip's loudness over time.
void write_renderings(const std::filesystem::path& directory);

}  // namespace kelmoth::assetgen
