// The asset generator: it reproduces every committed asset byte for byte,
// the program carries exactly those bytes, and its ADPCM coding agrees with
// SDL's decoder.
#include "tests/assets/decoded_asset.h"
#include "tools/assetgen/assetgen.h"
#include "tools/assetgen/ms_adpcm.h"
#include "tools/assetgen/sounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <unistd.h>

namespace kelmoth::assets::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kAssetDir = fs::path(KELMOTH_SOURCE_DIR) / "assets";

std::vector<std::uint8_t> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool same(Bytes a, const std::vector<std::uint8_t>& b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }

TEST(AssetGenerator, RewritesEveryCommittedAssetByteForByte) {
    const fs::path out = fs::temp_directory_path() / ("kelmoth-assetgen-" + std::to_string(::getpid()));
    assetgen::write_assets(out);
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(out)) {
        const std::string name = entry.path().filename().string();
        const auto committed = read_file(kAssetDir / name);
        const auto generated = read_file(entry.path());
        EXPECT_FALSE(committed.empty()) << name << " is not committed";
        EXPECT_TRUE(generated == committed) << name << " differs: generated " << generated.size()
                                            << " bytes, committed " << committed.size();
        ++compared;
    }
    fs::remove_all(out);
    EXPECT_EQ(compared, 9);
}

TEST(AssetGenerator, TheProgramCarriesTheCommittedFiles) {
    const std::map<std::string, Bytes> carried{
        {"background.jpg", background_picture()},
        {"quit.ico", quit_picture()},
        {"hand.cur", hand_pointer()},
        {"moon.ico", moon_picture()},
        {"start.wav", find_resource(ResourceType::Custom, 101)->bytes},
        {"end.wav", find_resource(ResourceType::Custom, 102)->bytes},
        {"version.bin", find_resource(ResourceType::Version, 1)->bytes},
    };
    for (const auto& [name, bytes] : carried) EXPECT_TRUE(same(bytes, read_file(kAssetDir / name))) << name;
}

TEST(AssetGenerator, AdpcmCodingAgreesWithSdlAndStaysCloseToTheSignal) {
    struct Case {
        const char* name;
        std::uint16_t id;
        assetgen::StereoPcm (*pcm)();
    };
    for (const Case& c : {Case{"start", 101, assetgen::start_sound_pcm}, Case{"end", 102, assetgen::end_sound_pcm}}) {
        SCOPED_TRACE(c.name);
        const Bytes file = find_resource(ResourceType::Custom, c.id)->bytes;
        const auto ours = assetgen::decode_ms_adpcm_wave(file);
        const auto sdl = decode_clip(file);
        ASSERT_TRUE(sdl.has_value());
        EXPECT_TRUE(ours.left == sdl->left && ours.right == sdl->right);

        const assetgen::StereoPcm original = c.pcm();
        ASSERT_EQ(original.left.size(), ours.left.size());
        double signal = 0, noise = 0;
        for (std::size_t i = 0; i < original.left.size(); ++i) {
            const double wanted = original.left[i];
            signal += wanted * wanted;
            noise += (wanted - ours.left[i]) * (wanted - ours.left[i]);
        }
        EXPECT_GT(10 * std::log10(signal / noise), 20.0) << "signal to coding noise, dB";
    }
}

TEST(DesktopIntegration, IconPngsShowTheMoonAndTheEntryNamesTheProgram) {
    for (int size : {16, 32}) {
        const auto png = read_file(kAssetDir / ("kelmoth-" + std::to_string(size) + ".png"));
        const auto picture = decode_picture(png);
        ASSERT_TRUE(picture.has_value()) << SDL_GetError();
        EXPECT_EQ(picture->width, size);
        const auto icon = decode_picture(icon_file_from_group(101));
        ASSERT_TRUE(icon.has_value());
        if (size == 32) {
            for (std::size_t i = 0; i < picture->pixels.size(); ++i) {
                const Pixel &a = picture->pixels[i], &b = icon->pixels[i];
                EXPECT_EQ(a.a != 0, b.a != 0) << "pixel " << i;
                if (a.a != 0) {
                    EXPECT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b) << "pixel " << i;
                }
            }
        }
    }
    std::ifstream in(kAssetDir / "zarvane.desktop");
    std::map<std::string, std::string> keys;
    for (std::string line; std::getline(in, line);) {
        if (const auto eq = line.find('='); eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 1);
    }
    EXPECT_EQ(keys["Name"], "Zarvane");
    EXPECT_EQ(keys["Exec"], "kelmoth");
    EXPECT_EQ(keys["Icon"], "kelmoth");
    EXPECT_EQ(keys["Type"], "Application");
}

}  // namespace
}  // namespace kelmoth::assets::testing
