/*
 * Compresses a byte string into a zlib stream holding a single deflate block. The input is cut
 * once into literals and matches, and that token list is then coded twice, in the fixed code and
 * in codes built from its own symbol counts. The shorter result gets the zlib header in front and
 * the checksum of the uncompressed bytes behind. Both block writers share the bit packer, the
 * token writer and the canonical numbering of codes, so a decoder can rebuild the codes from their
 * lengths alone.
 */
#include "tools/assetgen/deflate.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <utility>

namespace kelmoth::assetgen {
namespace {

// Both sums stay below 65521 and so fit in 16 bits each. Empty input gives 1; the single byte 97
// gives a = b = 98, or 0x00620062.
std::uint32_t adler32(std::span<const std::uint8_t> data) {
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t v : data) {
        a = (a + v) % 65521U;
        b = (b + a) % 65521U;
    }
    return (b << 16U) | a;
}

// Bits packed from the least significant end, as deflate reads them.
class BitWriter {
public:
    void put(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) {
            // `used_` counts the bits taken in the last byte, and 0 means that a new byte is due.
            // put(1, 1) and then put(2, 2) set bits 0 and 2, which makes the byte 5. Bits left
            // over in the last byte stay zero, so whole bytes can follow the block.
            if (used_ == 0) bytes_.push_back(0);
            bytes_.back() = static_cast<std::uint8_t>(bytes_.back() | (((value >> i) & 1U) << used_));
            used_ = (used_ + 1) % 8;
        }
    }
    // A Huffman code, sent from its most significant bit.
    void put_code(std::uint32_t code, int count) {
        // A decoder tells codes apart from their first bit on, so they go out high bit first,
        // unlike the extra bits, which go straight through put().
        for (int i = count - 1; i >= 0; --i) put((code >> i) & 1U, 1);
    }
    std::size_t size() const { return bytes_.size(); }
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
    int used_ = 0;
};

// Entry i covers the lengths from its base up to base + 2^extra - 1. Length 258 has an entry of
// its own without extra bits, and the search from the top finds that one first.
constexpr std::array<int, 29> kLengthBase{3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                          31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLengthExtra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> kDistanceBase{1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                            33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                            1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> kDistanceExtra{0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                             6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr int kEndOfBlock = 256;

std::size_t length_code(int length) {
    // Needs a length of 3 or more, or the search would run off the front of the table. Length 14
    // stops at base 13, index 9: symbol 266 with the extra bit 1.
    std::size_t code = kLengthBase.size() - 1;
    while (kLengthBase[code] > length) --code;
    return code;
}

std::size_t distance_code(int distance) {
    // Needs a distance of 1 or more. Distance 100 stops at base 97, index 13, and the remaining 3
    // is sent in 5 extra bits.
    std::size_t code = kDistanceBase.size() - 1;
    while (kDistanceBase[code] > distance) --code;
    return code;
}

// A literal byte (`length` 0, the byte in `value`) or a match of `length`
// bytes `value` bytes back.
struct Token {
    int length, value;
};

// Greedy LZ77 matches found through hash chains.
std::vector<Token> lz77(std::span<const std::uint8_t> raw) {
    // The window is the farthest distance the table above can express: 24577 + 2^13 - 1 = 32768.
    // The chain limit bounds the work on repetitive input, at the price of sometimes missing a
    // longer match.
    constexpr int kWindow = 32768, kMinMatch = 3, kMaxMatch = 258, kMaxChain = 64;
    constexpr std::size_t kHashSize = 1U << 15U;
    // Reads three bytes, so callers first check that they are there. Different triples may share a
    // hash; that costs time but does no harm, since the match loop compares the bytes themselves.
    const auto hash = [&](std::size_t i) {
        return ((raw[i] << 10U) ^ (raw[i + 1] << 5U) ^ raw[i + 2]) & (kHashSize - 1);
    };
    // `head` has the latest position for each hash and `previous` the one before it with the same
    // hash; -1 ends a chain.
    std::vector<std::ptrdiff_t> head(kHashSize, -1), previous(raw.size(), -1);
    const auto remember = [&](std::size_t i) {
        if (i + kMinMatch > raw.size()) return;
        const std::size_t h = hash(i);
        previous[i] = head[h];
        head[h] = static_cast<std::ptrdiff_t>(i);
    };

    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < raw.size()) {
        int best_length = 0, best_distance = 0;
        if (i + kMinMatch <= raw.size()) {
            const std::size_t limit = std::min<std::size_t>(kMaxMatch, raw.size() - i);
            std::ptrdiff_t candidate = head[hash(i)];
            for (int chain = 0; candidate >= 0 && chain < kMaxChain; ++chain) {
                const auto c = static_cast<std::size_t>(candidate);
                // A chain runs from newer to older positions, so once one is too far back, the
                // rest are too.
                if (i - c > static_cast<std::size_t>(kWindow)) break;
                // The match may run past i into the bytes it is itself describing, which a decoder
                // copying byte by byte reproduces. Six equal bytes become one literal and a match
                // of length 5 at distance 1.
                std::size_t length = 0;
                while (length < limit && raw[c + length] == raw[i + length]) ++length;
                // On a tie the earlier find stays, which is the nearer one and needs no more
                // distance bits.
                if (static_cast<int>(length) > best_length) {
                    best_length = static_cast<int>(length);
                    best_distance = static_cast<int>(i - c);
                }
                candidate = previous[c];
            }
        }
        if (best_length >= kMinMatch) {
            tokens.push_back({best_length, best_distance});
            // Positions inside the match are entered too, so later matches can start there. This
            // has to follow the search, or a position would find itself at distance 0.
            for (int k = 0; k < best_length; ++k) remember(i + static_cast<std::size_t>(k));
            i += static_cast<std::size_t>(best_length);
        } else {
            tokens.push_back({0, raw[i]});
            remember(i);
            ++i;
        }
    }
    return tokens;
}

// A Huffman code: each symbol's length in bits (0: unused) and its bits.
struct HuffmanCode {
    std::vector<int> lengths;
    std::vector<std::uint32_t> bits;

    void put(BitWriter& out, std::size_t symbol) const { out.put_code(bits[symbol], lengths[symbol]); }
};

// Deflate's canonical code for the lengths: shorter codes first, and in
// symbol order within a length.
HuffmanCode canonical(std::vector<int> lengths) {
    std::array<std::uint32_t, 16> count{}, next{};
    // Unused symbols are left out of the counts, as they would shift the codes of the others.
    for (int length : lengths) count[static_cast<std::size_t>(length)] += length > 0 ? 1 : 0;
    std::uint32_t code = 0;
    for (std::size_t bits = 1; bits < next.size(); ++bits) {
        // Gives the first code of each length. Lengths 2, 1, 3, 3 start at 0 for one bit, 2 for
        // two and 6 for three, so the symbols get 10, 0, 110 and 111.
        code = (code + count[bits - 1]) << 1U;
        next[bits] = code;
    }
    std::vector<std::uint32_t> bits(lengths.size(), 0);
    for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
        if (lengths[symbol] > 0) bits[symbol] = next[static_cast<std::size_t>(lengths[symbol])]++;
    }
    return {std::move(lengths), std::move(bits)};
}

// The shortest code for the counts with no code longer than `max_bits`
// (package-merge). Two symbols at least are given a code, as a code of one
// is incomplete, which decoders may refuse.
HuffmanCode huffman_code(std::vector<long> counts, int max_bits) {
    // Raises the first zero counts to 1 until two symbols are in use. With no matches at all,
    // distance symbols 0 and 1 get one bit each.
    for (long& count : counts) {
        if (std::count_if(counts.begin(), counts.end(), [](long c) { return c > 0; }) >= 2) break;
        count = std::max(count, 1L);
    }
    struct Item {
        long weight;
        std::vector<std::size_t> symbols;
    };
    std::vector<Item> leaves;
    for (std::size_t symbol = 0; symbol < counts.size(); ++symbol) {
        if (counts[symbol] > 0) leaves.push_back({counts[symbol], {symbol}});
    }
    const auto lighter = [](const Item& a, const Item& b) { return a.weight < b.weight; };
    // The stable sort keeps equal weights in symbol order, so ties fall the same way with any
    // standard library.
    std::stable_sort(leaves.begin(), leaves.end(), lighter);
    std::vector<Item> level = leaves;
    for (int bits = 1; bits < max_bits; ++bits) {
        std::vector<Item> packages;
        // Neighbours are paired from the lightest up, and an odd item at the end is dropped for
        // this round.
        for (std::size_t i = 0; i + 1 < level.size(); i += 2) {
            Item package{level[i].weight + level[i + 1].weight, level[i].symbols};
            package.symbols.insert(package.symbols.end(), level[i + 1].symbols.begin(), level[i + 1].symbols.end());
            packages.push_back(std::move(package));
        }
        std::vector<Item> merged;
        std::merge(leaves.begin(), leaves.end(), packages.begin(), packages.end(), std::back_inserter(merged), lighter);
        level = std::move(merged);
    }
    std::vector<int> lengths(counts.size(), 0);
    // Each time a symbol turns up among the first 2n - 2 items, its code grows by one bit. Weights
    // 1, 1, 2 with a limit of 2 give the level A, B, C, AB; all four are taken, so A and B get 2
    // bits and C gets 1.
    for (std::size_t i = 0; i < 2 * leaves.size() - 2; ++i) {
        for (std::size_t symbol : level[i].symbols) ++lengths[symbol];
    }
    return canonical(std::move(lengths));
}

void put_tokens(BitWriter& out, const std::vector<Token>& tokens, const HuffmanCode& literals,
                const HuffmanCode& distances) {
    for (const Token& token : tokens) {
        if (token.length == 0) {
            literals.put(out, static_cast<std::size_t>(token.value));
            continue;
        }
        // The order is fixed by the format: length symbol, its extra bits, distance symbol, its
        // extra bits. Length symbols begin right after the end-of-block symbol.
        const std::size_t l = length_code(token.length), d = distance_code(token.value);
        literals.put(out, 257 + l);
        out.put(static_cast<std::uint32_t>(token.length - kLengthBase[l]), kLengthExtra[l]);
        distances.put(out, d);
        out.put(static_cast<std::uint32_t>(token.value - kDistanceBase[d]), kDistanceExtra[d]);
    }
    literals.put(out, kEndOfBlock);
}

// The block in deflate's fixed code.
std::vector<std::uint8_t> fixed_block(const std::vector<Token>& tokens) {
    // Symbols 286 and 287 are never sent but must be counted: with 24 codes of 7 bits and 152 of
    // 8, the 9-bit codes start at (48 + 152) * 2 = 400, and without those two they would start at
    // 396.
    std::vector<int> literal_lengths(288, 8), distance_lengths(30, 5);
    std::fill(literal_lengths.begin() + 144, literal_lengths.begin() + 256, 9);
    std::fill(literal_lengths.begin() + 256, literal_lengths.begin() + 280, 7);
    BitWriter out;
    out.put(1, 1);  // the last block
    out.put(1, 2);  // fixed Huffman code
    put_tokens(out, tokens, canonical(literal_lengths), canonical(distance_lengths));
    return out.take();
}

// The block in codes made for it, sent before it as their code lengths,
// run-length coded and themselves Huffman coded.
std::vector<std::uint8_t> dynamic_block(const std::vector<Token>& tokens) {
    std::vector<long> literal_counts(286, 0), distance_counts(30, 0);
    for (const Token& token : tokens) {
        if (token.length == 0) {
            ++literal_counts[static_cast<std::size_t>(token.value)];
        } else {
            ++literal_counts[257 + length_code(token.length)];
            ++distance_counts[distance_code(token.value)];
        }
    }
    // put_tokens sends this symbol once. Counting it also keeps `literal_count` at 257 or more, so
    // the header field below cannot go negative.
    ++literal_counts[kEndOfBlock];
    const HuffmanCode literals = huffman_code(literal_counts, 15), distances = huffman_code(distance_counts, 15);
    // Trailing unused symbols are not sent. Both loops stop in time, since huffman_code gives at
    // least two symbols a length.
    std::size_t literal_count = literals.lengths.size(), distance_count = distances.lengths.size();
    while (literals.lengths[literal_count - 1] == 0) --literal_count;
    while (distances.lengths[distance_count - 1] == 0) --distance_count;

    // The lengths of both codes in a row, runs shortened: 16 repeats the
    // last length 3-6 times, 17 and 18 give 3-10 and 11-138 zeros.
    std::vector<int> lengths(literals.lengths.begin(), literals.lengths.begin() + static_cast<std::ptrdiff_t>(literal_count));
    // The two lists are joined before the runs are sought, so a run may cross from one into the
    // other.
    lengths.insert(lengths.end(), distances.lengths.begin(),
                   distances.lengths.begin() + static_cast<std::ptrdiff_t>(distance_count));
    struct Run {
        std::size_t symbol;
        std::uint32_t extra;
        int extra_bits;
    };
    std::vector<Run> runs;
    for (std::size_t i = 0; i < lengths.size();) {
        std::size_t run = 1;
        while (i + run < lengths.size() && lengths[i + run] == lengths[i]) ++run;
        if (lengths[i] == 0 && run >= 3) {
            // 150 zeros become an 18 for 138 of them and another 18 for the remaining 12.
            const std::size_t n = std::min<std::size_t>(run, 138);
            runs.push_back(n >= 11 ? Run{18, static_cast<std::uint32_t>(n - 11), 7} : Run{17, static_cast<std::uint32_t>(n - 3), 3});
            i += n;
        } else if (lengths[i] != 0 && run >= 4) {
            // A repeat needs a length before it, so the first one is sent as it is. Nine fives
            // become 5, a 16 for six more, and then two plain fives.
            const std::size_t n = std::min<std::size_t>(run - 1, 6);
            runs.push_back({static_cast<std::size_t>(lengths[i]), 0, 0});
            runs.push_back({16, static_cast<std::uint32_t>(n - 3), 2});
            i += 1 + n;
        } else {
            runs.push_back({static_cast<std::size_t>(lengths[i]), 0, 0});
            ++i;
        }
    }
    std::vector<long> run_counts(19, 0);
    for (const Run& run : runs) ++run_counts[run.symbol];
    // The limit is 7 because these lengths are themselves sent in 3 bits each.
    const HuffmanCode length_code_code = huffman_code(run_counts, 7);
    constexpr std::array<std::size_t, 19> kOrder{16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    std::size_t sent = kOrder.size();
    while (sent > 4 && length_code_code.lengths[kOrder[sent - 1]] == 0) --sent;

    BitWriter out;
    out.put(1, 1);  // the last block
    out.put(2, 2);  // dynamic Huffman codes
    out.put(static_cast<std::uint32_t>(literal_count - 257), 5);
    out.put(static_cast<std::uint32_t>(distance_count - 1), 5);
    out.put(static_cast<std::uint32_t>(sent - 4), 4);
    for (std::size_t i = 0; i < sent; ++i) out.put(static_cast<std::uint32_t>(length_code_code.lengths[kOrder[i]]), 3);
    for (const Run& run : runs) {
        length_code_code.put(out, run.symbol);
        out.put(run.extra, run.extra_bits);
    }
    put_tokens(out, tokens, literals, distances);
    return out.take();
}

void put_u32_be(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

}  // namespace

std::vector<std::uint8_t> zlib_compressed(std::span<const std::uint8_t> raw) {
    const std::vector<Token> tokens = lz77(raw);
    std::vector<std::uint8_t> fixed = fixed_block(tokens), dynamic = dynamic_block(tokens);
    // Equal sizes go to the fixed block. Empty input has no tokens, and its 10-bit fixed block
    // makes a stream of 8 bytes.
    std::vector<std::uint8_t>& z = dynamic.size() < fixed.size() ? dynamic : fixed;
    z.insert(z.begin(), {0x78, 0x01});  // deflate, a 32 KiB window
    put_u32_be(z, adler32(raw));
    // `z` is a reference, so without the move the return would copy the whole stream.
    return std::move(z);
}

}  // namespace kelmoth::assetgen
