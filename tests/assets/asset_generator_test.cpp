// The asset generator: it reproduces every committed asset byte for byte,
// the program carries exactly those bytes, and its ADPCM coding agrees with
// SDL's decoder.
#include "tests/assets/decoded_asset.h"
#include "tests/assets/decoded_clip.h"
#include "tests/assets/dib_reader.h"
#include "tools/assetgen/assetgen.h"
#include "tools/assetgen/ms_adpcm.h"
#include "tools/assetgen/sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <numbers>
#include <unistd.h>

// The desktop icons are PNG files, which the program itself never reads:
// stb_image's PNG decoder checks them here.
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace kelmoth::assets::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kAssetDir = fs::path(KELMOTH_SOURCE_DIR) / "assets";

std::optional<Picture> decode_png(const std::vector<std::uint8_t>& file) {
    int width = 0, height = 0, channels = 0;
    const std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> rgba(
        stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &width, &height, &channels, 4),
        stbi_image_free);
    if (!rgba) return std::nullopt;
    Picture picture{width, height, {}};
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) {
        const stbi_uc* p = rgba.get() + 4 * i;
        picture.pixels.push_back({p[0], p[1], p[2], p[3]});
    }
    return picture;
}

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
    EXPECT_EQ(compared, 15);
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

// FNV-1a, 64 bits.
std::uint64_t fingerprint(Bytes bytes) {
    std::uint64_t h = 0xCBF29CE484222325ULL;
    for (std::uint8_t b : bytes) h = (h ^ b) * 0x100000001B3ULL;
    return h;
}

TEST(DesktopIntegration, TheDesignsMoonIconStaysByteForByteWhatItIs) {
    // The moon picture as the design has it, pinned: the desktop icons are
    // drawn beside it and never replace it.
    const Bytes moon = moon_picture();
    EXPECT_EQ(moon.size(), 1078U);
    EXPECT_EQ(fingerprint(moon), 0x3CE7E744C8411AD9ULL);
    EXPECT_TRUE(same(moon, read_file(kAssetDir / "moon.ico")));
    // The resource table's icon images are its two images, unchanged.
    const Bytes large = palette_image(moon, 0).dib, small = palette_image(moon, 1).dib;
    for (std::uint16_t id : {1, 30001}) EXPECT_TRUE(std::ranges::equal(find_resource(ResourceType::Icon, id)->bytes, large)) << id;
    for (std::uint16_t id : {2, 30002}) EXPECT_TRUE(std::ranges::equal(find_resource(ResourceType::Icon, id)->bytes, small)) << id;
}

struct IconCase {
    int size;
    Picture picture;
};

std::vector<IconCase> desktop_icons() {
    std::vector<IconCase> icons;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const auto png = read_file(kAssetDir / ("kelmoth-" + std::to_string(size) + ".png"));
        auto picture = decode_png(png);
        EXPECT_TRUE(picture.has_value()) << size << ": " << stbi_failure_reason();
        if (picture) icons.push_back({size, std::move(*picture)});
    }
    return icons;
}

// The lit oval's pixels: in the palette drawings its yellow and white
// dither; in the smooth ones at least half its pale yellow (red above blue
// by 60 of the full 120), unlike the black face and the grey rim.
bool lit(const Pixel& p) { return p.a != 0 && p.r == 255 && p.g == 255 && (p.b == 0 || p.b == 255); }
bool half_lit(const Pixel& p) { return p.a == 255 && p.r >= 128 && p.r - p.b >= 60; }

TEST(DesktopIntegration, IconsAt16And32AreTheDesignsOwnMoonPixelForPixel) {
    for (const IconCase& icon : desktop_icons()) {
        if (icon.size != 16 && icon.size != 32) continue;
        SCOPED_TRACE(icon.size);
        const PaletteImage design = palette_image(moon_picture(), icon.size == 32 ? 0 : 1);
        ASSERT_EQ(design.width, icon.size);
        for (int y = 0; y < icon.size; ++y) {
            for (int x = 0; x < icon.size; ++x) {
                const Pixel& p = icon.picture.at(x, y);
                ASSERT_EQ(p.a == 0, design.transparent(x, y)) << x << "," << y;
                if (p.a != 0) {
                    const std::uint32_t rgb = (std::uint32_t{p.r} << 16U) | (std::uint32_t{p.g} << 8U) | p.b;
                    EXPECT_EQ(rgb, design.colour(x, y)) << x << "," << y;
                }
            }
        }
    }
}

TEST(DesktopIntegration, EveryIconIsTheSameMoonDrawnAtItsOwnSize) {
    const auto icons = desktop_icons();
    ASSERT_EQ(icons.size(), 8U);
    for (const IconCase& icon : icons) {
        SCOPED_TRACE(icon.size);
        const int n = icon.size;
        ASSERT_EQ(icon.picture.width, n);
        ASSERT_EQ(icon.picture.height, n);
        // The disc fills the square: its coverage within 3% of the circle's.
        double covered = 0;
        int partial = 0, lit_left = n, lit_right = -1;
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                const Pixel& p = icon.picture.at(x, y);
                covered += p.a / 255.0;
                partial += p.a != 0 && p.a != 255 ? 1 : 0;
                if (n <= 32 ? lit(p) : half_lit(p)) {
                    lit_left = std::min(lit_left, x);
                    lit_right = std::max(lit_right, x);
                }
            }
        }
        EXPECT_NEAR(covered, std::numbers::pi * n * n / 4, 0.03 * n * n);
        // The lit oval's edges at x 6.8 and 29.2 of 32, in proportion at
        // every size, to the pixel (drawn smooth, where it is half lit).
        EXPECT_NEAR(lit_left, 6.8 / 32 * n, 1.0);
        EXPECT_NEAR(lit_right + 1, 29.2 / 32 * n, 1.0);
        if (n <= 32) {
            // A palette drawing at this very size: hard edges, and the lit
            // part a checkerboard of yellow and white, one pixel a square,
            // which no stretched picture keeps.
            EXPECT_EQ(partial, 0);
            for (int y = 0; y < n; ++y) {
                for (int x = 0; x < n; ++x) {
                    const Pixel& p = icon.picture.at(x, y);
                    if (lit(p)) {
                        EXPECT_EQ(p.b, (x + y) % 2 == 0 ? 0 : 255) << x << "," << y;
                    }
                }
            }
        } else {
            // Drawn smooth: edges by coverage (a ring of partly clear
            // pixels about the disc's circumference), no blocks of a
            // stretched smaller picture.
            EXPECT_GT(partial, 2 * n);
            int differs_from_left_neighbour = 0;
            for (int y = 0; y < n; ++y) {
                for (int x = 1; x < n; ++x) {
                    const Pixel &a = icon.picture.at(x - 1, y), &b = icon.picture.at(x, y);
                    differs_from_left_neighbour += (a.a != b.a || a.r != b.r || a.b != b.b) ? 1 : 0;
                }
            }
            EXPECT_GT(differs_from_left_neighbour, 2 * n) << "at least the disc's and the oval's edges on every row";
        }
    }
}

// How far a row's yellow (red above blue) takes to rise from a quarter of
// its peak to three quarters, from its left end or from its right end.
int rise_width(const Picture& picture, int y, bool from_left) {
    const int n = picture.width;
    int peak = 0;
    for (int x = 0; x < n; ++x) peak = std::max(peak, picture.at(x, y).r - picture.at(x, y).b);
    const auto first_reaching = [&](double fraction) {
        for (int i = 0; i < n; ++i) {
            const Pixel& p = picture.at(from_left ? i : n - 1 - i, y);
            if (p.r - p.b >= fraction * peak) return i;
        }
        return n;
    };
    return first_reaching(0.75) - first_reaching(0.25);
}

TEST(DesktopIntegration, LargeIconsShadeTheLitOvalAsASphere) {
    for (const IconCase& icon : desktop_icons()) {
        if (icon.size <= 32) continue;
        SCOPED_TRACE(icon.size);
        const Picture& picture = icon.picture;
        const int n = icon.size;
        // The lit oval (as the palette drawing's, in proportion) and a
        // point's place in it, -1 to 1 across.
        const double cx = 18.0 / 32 * n, cy = 15.5 / 32 * n, rx = 11.2 / 32 * n, ry = 13.2 / 32 * n;
        const auto u = [&](int x) { return (x + 0.5 - cx) / rx; };
        const auto v = [&](int y) { return (y + 0.5 - cy) / ry; };

        // Brighter towards the light at the upper right than at the lower
        // left, yet pale yellow all over: no feature as dark as the face.
        double upper_right = 0, lower_left = 0;
        int upper_right_count = 0, lower_left_count = 0, darkest = 255, least_yellow = 255;
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                const Pixel& p = picture.at(x, y);
                if (u(x) * u(x) + v(y) * v(y) >= 0.8) continue;
                darkest = std::min<int>(darkest, p.r);
                least_yellow = std::min(least_yellow, p.r - p.b);
                if (u(x) > 0.2 && v(y) < -0.2) {
                    upper_right += p.r;
                    ++upper_right_count;
                }
                if (u(x) < -0.2 && v(y) > 0.2) {
                    lower_left += p.r;
                    ++lower_left_count;
                }
            }
        }
        EXPECT_GT(upper_right / upper_right_count - lower_left / lower_left_count, 15.0);
        EXPECT_GE(darkest, 180);
        EXPECT_GE(least_yellow, 60);

        // Surface variation: across the oval's middle the ground's
        // brightness turns from rising to falling several times a row,
        // where a smooth shading turns once at most.
        int turns = 0, rows = 0;
        for (int y = n / 4; y < 3 * n / 4; ++y, ++rows) {
            int last_step = 0;
            for (int x = 0; x + 1 < n; ++x) {
                if (std::abs(u(x)) >= 0.7 || std::abs(u(x + 1)) >= 0.7) continue;
                const Pixel &a = picture.at(x, y), &b = picture.at(x + 1, y);
                const int step = (b.r + b.g) - (a.r + a.g);
                if (step == 0) continue;
                turns += last_step != 0 && (step > 0) != (last_step > 0) ? 1 : 0;
                last_step = step;
            }
        }
        EXPECT_GE(turns, 3 * rows);

        // The terminator, on the oval's left, soft; its edge facing the light crisp.
        const int middle_row = static_cast<int>(cy);
        const int terminator = rise_width(picture, middle_row, true), lit_edge = rise_width(picture, middle_row, false);
        EXPECT_LE(lit_edge, 1);
        EXPECT_GE(terminator, lit_edge);
        if (n == 256) {
            EXPECT_GE(terminator, 3);
        }

        // The grey rim a crescent on the lower right: widest halfway along,
        // about the palette drawing's width, thinner towards its ends, none
        // on the left.
        const auto rim_width = [&](double degrees) {
            const double angle = degrees * std::numbers::pi / 180;
            int grey = 0;  // in eighths of a pixel, from 0.75 of the radius out
            for (int step = 0; step < n; ++step) {
                const double r = 3.0 * n / 8 + step / 8.0;
                const Pixel& p = picture.at(static_cast<int>(n / 2.0 + r * std::cos(angle)),
                                            static_cast<int>(n / 2.0 + r * std::sin(angle)));
                grey += p.a == 255 && std::abs(p.r - p.b) <= 10 && p.r >= 60 && p.r <= 200 ? 1 : 0;
            }
            return grey / 8.0;
        };
        const double widest = rim_width(41), design = 1.7 / 32 * n;
        EXPECT_GT(widest, 0.7 * design);
        EXPECT_LT(widest, 1.2 * design);
        EXPECT_LT(rim_width(-10), widest);
        EXPECT_LT(rim_width(95), widest);
        EXPECT_EQ(rim_width(135), 0);
        EXPECT_EQ(rim_width(225), 0);
    }
}

TEST(DesktopIntegration, TheEntryNamesTheProgramItsIconAndItsWindowClass) {
    std::ifstream in(kAssetDir / "zarvane.desktop");
    std::map<std::string, std::string> keys;
    for (std::string line; std::getline(in, line);) {
        if (const auto eq = line.find('='); eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 1);
    }
    EXPECT_EQ(keys["Name"], "Zarvane");
    EXPECT_EQ(keys["Exec"], "kelmoth");
    EXPECT_EQ(keys["Icon"], "kelmoth");
    EXPECT_EQ(keys["Type"], "Application");
    EXPECT_EQ(keys["StartupWMClass"], "Kelmoth");
    EXPECT_NE(keys["Comment"], keys["Name"]);
    EXPECT_FALSE(keys["Keywords"].empty());
}

}  // namespace
}  // namespace kelmoth::assets::testing
