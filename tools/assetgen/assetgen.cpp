/*
 * Builds the pictures, sounds and version record in memory as named byte arrays, then writes them
 * to disk. write_assets creates the directory, has generate_assets build the whole list and passes
 * each entry to write_file, so nothing is written before every picture and sound is encoded. A
 * failed write throws and leaves the earlier files in place.
 */
#include "tools/assetgen/assetgen.h"

#include "tools/assetgen/background.h"
#include "tools/assetgen/icon_writer.h"
#include "tools/assetgen/pictures.h"
#include "tools/assetgen/png_writer.h"
#include "tools/assetgen/sounds.h"
#include "tools/assetgen/version_record.h"

#include <fstream>
#include <stdexcept>
#include <string>

namespace kelmoth::assetgen {

std::vector<GeneratedFile> generate_assets() {
    std::vector<GeneratedFile> files{
        {"background.jpg", background_jpeg()},
        {"quit.ico", icon_file({quit_image()})},
        {"hand.cur", cursor_file(hand_image(), kHandHotX, kHandHotY)},
        {"moon.ico", icon_file({moon_image(32), moon_image(16)})},
        {"start.wav", start_sound_wave()},
        {"end.wav", end_sound_wave()},
        {"version.bin", version_record_bytes()},
    };
    // The desktop's application icons.
    for (int size : kDesktopIconSizes) {
        files.push_back({"kelmoth-" + std::to_string(size) + ".png", png_file(moon_icon(size))});
    }
    return files;
}

void write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream in a failed state, so this one check covers it too.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void write_assets(const std::filesystem::path& directory) {
    std::filesystem::create_directories(directory);
    for (const GeneratedFile& file : generate_assets()) write_file(directory / file.name, file.bytes);
}

}  // namespace kelmoth::assetgen
