#include "tools/assetgen/png_writer.h"

#include "tools/assetgen/byte_writer.h"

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

std::uint32_t adler32(std::span<const std::uint8_t> data) {
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t v : data) {
        a = (a + v) % 65521U;
        b = (b + a) % 65521U;
    }
    return (b << 16U) | a;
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

// Bits packed from the least significant end, as deflate reads them.
class BitWriter {
public:
    void put(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) {
            if (used_ == 0) bytes_.push_back(0);
            bytes_.back() = static_cast<std::uint8_t>(bytes_.back() | (((value >> i) & 1U) << used_));
            used_ = (used_ + 1) % 8;
        }
    }
    // A Huffman code, sent from its most significant bit.
    void put_code(std::uint32_t code, int count) {
        for (int i = count - 1; i >= 0; --i) put((code >> i) & 1U, 1);
    }
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
    int used_ = 0;
};

// A literal/length symbol in deflate's fixed Huffman code.
void put_symbol(BitWriter& out, int symbol) {
    if (symbol < 144) out.put_code(0x30U + static_cast<std::uint32_t>(symbol), 8);
    else if (symbol < 256) out.put_code(0x190U + static_cast<std::uint32_t>(symbol - 144), 9);
    else if (symbol < 280) out.put_code(static_cast<std::uint32_t>(symbol - 256), 7);
    else out.put_code(0xC0U + static_cast<std::uint32_t>(symbol - 280), 8);
}

constexpr std::array<int, 29> kLengthBase{3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                          31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLengthExtra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> kDistanceBase{1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                            33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                            1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> kDistanceExtra{0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                             6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

void put_match(BitWriter& out, int length, int distance) {
    int l = 28;
    while (kLengthBase[static_cast<std::size_t>(l)] > length) --l;
    put_symbol(out, 257 + l);
    out.put(static_cast<std::uint32_t>(length - kLengthBase[static_cast<std::size_t>(l)]),
            kLengthExtra[static_cast<std::size_t>(l)]);
    int d = 29;
    while (kDistanceBase[static_cast<std::size_t>(d)] > distance) --d;
    out.put_code(static_cast<std::uint32_t>(d), 5);
    out.put(static_cast<std::uint32_t>(distance - kDistanceBase[static_cast<std::size_t>(d)]),
            kDistanceExtra[static_cast<std::size_t>(d)]);
}

// A zlib stream of one deflate block in the fixed Huffman code, with greedy
// LZ77 matches found through hash chains: plain code, the same bytes on
// every machine.
std::vector<std::uint8_t> zlib_compressed(std::span<const std::uint8_t> raw) {
    constexpr int kWindow = 32768, kMinMatch = 3, kMaxMatch = 258, kMaxChain = 64;
    constexpr std::size_t kHashSize = 1U << 15U;
    const auto hash = [&](std::size_t i) {
        return ((raw[i] << 10U) ^ (raw[i + 1] << 5U) ^ raw[i + 2]) & (kHashSize - 1);
    };
    std::vector<std::ptrdiff_t> head(kHashSize, -1), previous(raw.size(), -1);
    const auto remember = [&](std::size_t i) {
        if (i + kMinMatch > raw.size()) return;
        const std::size_t h = hash(i);
        previous[i] = head[h];
        head[h] = static_cast<std::ptrdiff_t>(i);
    };

    BitWriter out;
    out.put(1, 1);  // the last block
    out.put(1, 2);  // fixed Huffman code
    std::size_t i = 0;
    while (i < raw.size()) {
        int best_length = 0, best_distance = 0;
        if (i + kMinMatch <= raw.size()) {
            const std::size_t limit = std::min<std::size_t>(kMaxMatch, raw.size() - i);
            std::ptrdiff_t candidate = head[hash(i)];
            for (int chain = 0; candidate >= 0 && chain < kMaxChain; ++chain) {
                const auto c = static_cast<std::size_t>(candidate);
                if (i - c > static_cast<std::size_t>(kWindow)) break;
                std::size_t length = 0;
                while (length < limit && raw[c + length] == raw[i + length]) ++length;
                if (static_cast<int>(length) > best_length) {
                    best_length = static_cast<int>(length);
                    best_distance = static_cast<int>(i - c);
                }
                candidate = previous[c];
            }
        }
        if (best_length >= kMinMatch) {
            put_match(out, best_length, best_distance);
            for (int k = 0; k < best_length; ++k) remember(i + static_cast<std::size_t>(k));
            i += static_cast<std::size_t>(best_length);
        } else {
            put_symbol(out, raw[i]);
            remember(i);
            ++i;
        }
    }
    put_symbol(out, 256);  // end of block

    std::vector<std::uint8_t> z{0x78, 0x01};
    const std::vector<std::uint8_t> deflated = out.take();
    z.insert(z.end(), deflated.begin(), deflated.end());
    put_u32_be(z, adler32(raw));
    return z;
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
