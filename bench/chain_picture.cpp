// Renders frames of a seeded comet chasing a scripted pointer path over the
// program's own scene, as PNG files, to look at the chain's drawing:
//   bench_chain_picture [output directory]   (default: the working directory)
// Writes chain_tick_005.png (the comet leaving the top-left corner, where
// every link starts), chain_tick_040.png and chain_tick_091.png (the last
// tick of a run).
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "bench/scene_program.h"
#include "chain/pointer_tracking.h"
#include "chain/seed_chain.h"
#include "chain/step_chain.h"

namespace {

using namespace kelmoth;

std::uint32_t crc32(const std::uint8_t* bytes, std::size_t size, std::uint32_t crc = 0) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void chunk(std::vector<std::uint8_t>& png, const char* type, const std::vector<std::uint8_t>& data) {
    put32(png, static_cast<std::uint32_t>(data.size()));
    std::vector<std::uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    put32(png, crc32(body.data(), body.size()));
}

// An RGB PNG whose image data is one zlib stream of stored (uncompressed) blocks.
bool write_png(const std::string& path, PixelBuffer image) {
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t argb = image.pixels[y * image.pitch + x];
            raw.insert(raw.end(), {static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
                                   static_cast<std::uint8_t>(argb)});
        }
    }
    std::vector<std::uint8_t> zlib = {0x78, 0x01};
    for (std::size_t at = 0; at < raw.size(); at += 65535) {
        const std::size_t size = std::min<std::size_t>(65535, raw.size() - at);
        zlib.push_back(at + size == raw.size() ? 1 : 0);
        zlib.insert(zlib.end(), {static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
                                 static_cast<std::uint8_t>(~size), static_cast<std::uint8_t>(~size >> 8)});
        zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                    raw.begin() + static_cast<std::ptrdiff_t>(at + size));
    }
    std::uint32_t a = 1, b = 0;  // Adler-32 of the raw bytes
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    put32(zlib, b << 16 | a);

    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    put32(header, static_cast<std::uint32_t>(image.width));
    put32(header, static_cast<std::uint32_t>(image.height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", zlib);
    chunk(png, "IEND", {});
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string directory = argc > 1 ? argv[1] : ".";
    bench::SceneProgram program;
    program.platform.keep_frames = true;
    Form1& form = program.form;
    ProgramServices& services = program.services;
    SeedChain(form, services);
    form.Tracking = true;

    // The pointer sweeps in from the top left and then loops over the scene.
    for (int tick = 1; tick <= 91; ++tick) {
        const double t = tick * 0.07;
        const float x = static_cast<float>(400 + 280 * std::cos(t) - 200 * std::exp(-tick / 10.0));
        const float y = static_cast<float>(260 + 170 * std::sin(2 * t));
        Form1_MouseMove(form, services, 0, 0, x, y);
        Timer1_Tick(form, services);
        services.present();
        if (tick == 5 || tick == 40 || tick == 91) {
            char name[32];
            std::snprintf(name, sizeof name, "/chain_tick_%03d.png", tick);
            if (!write_png(directory + name, program.platform.shown.view())) {
                std::fprintf(stderr, "cannot write %s%s\n", directory.c_str(), name);
                return 1;
            }
            std::printf("%s%s\n", directory.c_str(), name);
        }
    }
    return 0;
}
