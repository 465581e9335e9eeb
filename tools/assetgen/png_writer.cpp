#include "tools/assetgen/png_writer.h"

#include "tools/assetgen/byte_writer.h"
#include "tools/assetgen/deflate.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace kelmoth::assetgen {
namespace {

std::uint32_t crc32(std::span<const std::uint8_t> data) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1U) : c >> 1U;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFU;
    for (std::uint8_t b : data) c = table[(c ^ b) & 0xFFU] ^ (c >> 8U);
    return c ^ 0xFFFFFFFFU;
}

void put_u32_be(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void put_chunk(std::vector<std::uint8_t>& out, std::string_view type, std::span<const std::uint8_t> body) {
    put_u32_be(out, static_cast<std::uint32_t>(body.size()));
    std::vector<std::uint8_t> typed(type.begin(), type.end());
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    put_u32_be(out, crc32(typed));
}

// PNG's five row filters, each a prediction of a byte from its neighbours
// (a: left, b: above, c: above left), the residual what is stored.
std::uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// A row with the filter that leaves the smallest residuals (their sum as
// signed bytes), the usual guess at what deflate packs best; the filter's
// number first.
std::vector<std::uint8_t> filtered_row(std::span<const std::uint8_t> row, std::span<const std::uint8_t> above) {
    constexpr std::size_t kPixel = 4;
    std::vector<std::uint8_t> best;
    long best_cost = -1;
    for (std::uint8_t filter = 0; filter < 5; ++filter) {
        std::vector<std::uint8_t> out{filter};
        long cost = 0;
        for (std::size_t i = 0; i < row.size(); ++i) {
            const int a = i >= kPixel ? row[i - kPixel] : 0, b = above[i], c = i >= kPixel ? above[i - kPixel] : 0;
            const int predicted = filter == 0 ? 0 : filter == 1 ? a : filter == 2 ? b : filter == 3 ? (a + b) / 2 : paeth(a, b, c);
            const auto residual = static_cast<std::uint8_t>(row[i] - predicted);
            out.push_back(residual);
            cost += residual < 128 ? residual : 256 - residual;
        }
        if (best_cost < 0 || cost < best_cost) {
            best_cost = cost;
            best = std::move(out);
        }
    }
    return best;
}

}  // namespace

std::vector<std::uint8_t> png_file(const Image& image) {
    std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    put_u32_be(header, static_cast<std::uint32_t>(image.width));
    put_u32_be(header, static_cast<std::uint32_t>(image.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
    put_chunk(out, "IHDR", header);

    // Rows as they are, or each through its best filter: a palette-like
    // picture (flat colours, a dither) packs best unfiltered, a shaded one
    // filtered; the smaller is kept.
    std::vector<std::uint8_t> plain, filtered;
    std::vector<std::uint8_t> above(static_cast<std::size_t>(image.width * 4), 0), row;
    for (int y = 0; y < image.height; ++y) {
        row.clear();
        for (int x = 0; x < image.width; ++x) {
            const Rgba& p = image.at(x, y);
            row.insert(row.end(), {p.r, p.g, p.b, p.a});
        }
        plain.push_back(0);
        plain.insert(plain.end(), row.begin(), row.end());
        const auto best = filtered_row(row, above);
        filtered.insert(filtered.end(), best.begin(), best.end());
        above = row;
    }
    const auto plain_z = zlib_compressed(plain), filtered_z = zlib_compressed(filtered);
    put_chunk(out, "IDAT", filtered_z.size() < plain_z.size() ? filtered_z : plain_z);
    put_chunk(out, "IEND", {});
    return out;
}

}  // namespace kelmoth::assetgen
