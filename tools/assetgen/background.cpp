#include "tools/assetgen/background.h"

#include "tools/assetgen/jpeg_codec.h"
#include "tools/assetgen/rng.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kelmoth::assetgen {
namespace {

struct Point {
    double x, y;
};

// The range's outline, left to right. The summit's two columns 310 and 311
// are the highest anywhere: a peak at x 311 whose flanks fall to y 461 over
// seven pixels, so both column centres sit at y 455.9 and their neighbours
// about three quarters of a pixel lower. With the edge's softness below, the peak's height
// and slope are chosen so that, after JPEG compression, the summit's columns
// are sky down to row 453, fade over rows 454 to 458 (crossing half the sky's
// blue between rows 455 and 456) and are solid black from row 459.
constexpr double kSummitX = 311.0;
constexpr double kSummitFlank = 7.0;
constexpr double kFlankFoot = 461.0;
constexpr double kSummitColumnsTop = 455.9;
// The peak that puts the columns' centres, half a pixel down either flank,
// at that height.
constexpr double kSummitPeak =
    (kSummitColumnsTop - 0.5 * kFlankFoot / kSummitFlank) / (1.0 - 0.5 / kSummitFlank);
constexpr std::array kOutline{
    Point{0, 562},   Point{22, 552},  Point{48, 536},  Point{80, 516},  Point{112, 507}, Point{138, 514},
    Point{160, 528}, Point{182, 534}, Point{205, 521}, Point{232, 500}, Point{258, 484}, Point{281, 472},
    Point{300, 463}, Point{kSummitX - kSummitFlank, kFlankFoot}, Point{kSummitX, kSummitPeak},
    Point{kSummitX + kSummitFlank, kFlankFoot}, Point{326, 466}, Point{345, 478},
    Point{366, 490}, Point{388, 502}, Point{407, 499}, Point{425, 506}, Point{450, 522}, Point{478, 536},
    Point{505, 541}, Point{535, 538}, Point{565, 533}, Point{600, 529}, Point{640, 526}, Point{680, 525},
    Point{706, 523.5}, Point{731, 519}, Point{755, 524}, Point{780, 530}, Point{800, 536}};

// Landmarks that keep their outline height exactly: the left border, the hill
// top, the summit, the shoulder and the ridge top. The roughness fades out
// near them, over a wider reach around the summit.
constexpr std::array kLandmarkX{0.0, 112.0, kSummitX, 407.0, 731.0};

constexpr Rgba kSky{1, 0, 102, 255};
// Rows over which the black fades in below the top edge.
constexpr double kEdgeSoftness = 2.75;
constexpr int kStarCount = 300;
constexpr std::uint64_t kRoughnessSeed = 0x6d6f756e7461696eULL;
constexpr std::uint64_t kStarSeed = 0x737461727279ULL;
// Of the seeds from 0x677261696e ("grain") whose picture encodes to the
// file's exact size (`assetgen --grain-seeds 0x677261696e 1000` lists them),
// the first whose summit keeps its rows of sky, edge and black by a clear
// margin once decoded: JPEG's ringing shifts them by a few levels from seed
// to seed.
constexpr std::uint64_t kGrainSeed = 0x6772616b79ULL;
// A faint grain keeps the flat sky from banding on screens and gives the
// picture its weight as a photograph-like JPEG: at this strength its
// encodings come to about the file's size, give or take a hundred bytes, and
// the seed picks the one of exactly that size.
constexpr double kGrain = 5.12;

double outline_at(double x) {
    const auto after = std::upper_bound(kOutline.begin(), kOutline.end(), x,
                                        [](double v, const Point& p) { return v < p.x; });
    if (after == kOutline.begin()) return kOutline.front().y;
    if (after == kOutline.end()) return kOutline.back().y;
    const Point& a = *(after - 1);
    const Point& b = *after;
    return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
}

// Value noise of a few octaves: jagged rock along the outline.
class Roughness {
public:
    Roughness() {
        Rng rng(kRoughnessSeed);
        for (auto& octave : lattice_) {
            for (double& v : octave) v = rng.triangular();
        }
    }
    double operator()(double x) const {
        double sum = 0.0;
        double wavelength = 32.0;
        double amplitude = 2.2;
        for (const auto& octave : lattice_) {
            const double u = x / wavelength;
            const auto i = static_cast<std::size_t>(u);
            const double f = u - static_cast<double>(i);
            sum += amplitude * (octave[i % octave.size()] * (1.0 - f) + octave[(i + 1) % octave.size()] * f);
            wavelength /= 2.0;
            amplitude /= 1.8;
        }
        return sum;
    }

private:
    std::array<std::array<double, 512>, 4> lattice_{};
};

double landmark_calm(double x) {
    double calm = 1.0;
    for (const double landmark : kLandmarkX) {
        const double reach = landmark == kSummitX ? 24.0 : 18.0;
        calm = std::min(calm, std::clamp((std::abs(x - landmark) - 3.0) / reach, 0.0, 1.0));
    }
    return calm;
}

// How much of a pixel in row y the mountains cover, 0 to 1, where their top
// edge stands at `top` in its column.
double mountain_cover(double top, int y) {
    return std::clamp((y + 0.5 - top) / kEdgeSoftness + 0.5, 0.0, 1.0);
}

struct Colour {
    double r = 0, g = 0, b = 0;
};

// Mostly white, some pale blue, a few pink.
Colour star_colour(Rng& rng) {
    const double pick = rng.uniform();
    if (pick < 0.6) return {255, 255, 255};
    if (pick < 0.85) return {185, 212, 255};
    return {255, 188, 214};
}

void add_light(std::vector<Colour>& light, int x, int y, const Colour& c, double amount) {
    if (x < 0 || y < 0 || x >= kBackgroundWidth || y >= kBackgroundHeight || amount <= 0.0) return;
    Colour& p = light[static_cast<std::size_t>(y * kBackgroundWidth + x)];
    p.r += c.r * amount;
    p.g += c.g * amount;
    p.b += c.b * amount;
}

// A round core and, for the brighter stars, a four-pointed glint.
void draw_star(std::vector<Colour>& light, double cx, double cy, double brightness, double glint,
               const Colour& c) {
    const double core = 0.45 + 0.9 * brightness;
    const int reach = static_cast<int>(std::ceil(std::max(core * 2.5, glint))) + 1;
    const int px = static_cast<int>(cx);
    const int py = static_cast<int>(cy);
    for (int y = py - reach; y <= py + reach; ++y) {
        for (int x = px - reach; x <= px + reach; ++x) {
            const double dx = x + 0.5 - cx;
            const double dy = y + 0.5 - cy;
            double amount = brightness * std::exp(-(dx * dx + dy * dy) / (2.0 * core * core));
            if (glint > 0.0) {
                const auto spike = [&](double along, double across) {
                    const double fall = std::max(0.0, 1.0 - std::abs(along) / glint);
                    return fall * fall * std::exp(-across * across / 0.18);
                };
                amount += 0.8 * brightness * std::max(spike(dx, dy), spike(dy, dx));
            }
            add_light(light, x, y, c, std::min(amount, 1.0));
        }
    }
}

std::vector<double> column_tops() {
    std::vector<double> tops(kBackgroundWidth);
    for (int x = 0; x < kBackgroundWidth; ++x) tops[static_cast<std::size_t>(x)] = mountain_top(x + 0.5);
    return tops;
}

// The night before its grain: where the range stands and the stars' light.
struct Night {
    std::vector<double> tops = column_tops();
    std::vector<Colour> light = std::vector<Colour>(static_cast<std::size_t>(kBackgroundWidth * kBackgroundHeight));
};

Night starry_night() {
    Night night;
    Rng rng(kStarSeed);
    for (int placed = 0; placed < kStarCount;) {
        const double x = rng.uniform(0.0, kBackgroundWidth);
        const double y = rng.uniform(0.0, kBackgroundHeight);
        // Many faint stars, few bright ones.
        const double brightness = 0.25 + 0.75 * std::pow(rng.uniform(), 2.2);
        const double glint = brightness > 0.42 ? 3.0 + 9.0 * brightness * rng.uniform(0.6, 1.0) : 0.0;
        const Colour colour = star_colour(rng);
        // Stars stay clear of the mountains, glints and all.
        const double reach = glint + 4.0;
        const auto first = static_cast<std::ptrdiff_t>(std::max(0.0, x - reach));
        const auto last = static_cast<std::ptrdiff_t>(std::min(kBackgroundWidth - 1.0, x + reach));
        const double highest_top = *std::min_element(night.tops.begin() + first, night.tops.begin() + last + 1);
        if (y + reach >= highest_top - kEdgeSoftness) continue;
        draw_star(night.light, x, y, brightness, glint, colour);
        ++placed;
    }
    return night;
}

Image with_grain(const Night& night, std::uint64_t grain_seed) {
    Rng grain(grain_seed);
    Image image(kBackgroundWidth, kBackgroundHeight);
    for (int y = 0; y < kBackgroundHeight; ++y) {
        for (int x = 0; x < kBackgroundWidth; ++x) {
            const Colour& l = night.light[static_cast<std::size_t>(y * kBackgroundWidth + x)];
            const double top = night.tops[static_cast<std::size_t>(x)];
            const double open = 1.0 - mountain_cover(top, y);
            // No grain just above the mountains, so their edge stays clean.
            const double calm = std::clamp((top - 6.0 - y) / 8.0, 0.0, 1.0);
            const double speck = kGrain * calm * grain.triangular();
            const auto channel = [&](double sky, double add) {
                return static_cast<std::uint8_t>(std::lround(std::clamp(sky + speck + add, 0.0, 255.0) * open));
            };
            image.at(x, y) = {channel(kSky.r, l.r), channel(kSky.g, l.g), channel(kSky.b, l.b), 255};
        }
    }
    return image;
}

}  // namespace

double mountain_top(double x) {
    static const Roughness roughness;
    return outline_at(x) + landmark_calm(x) * roughness(x);
}

Image background_image() { return with_grain(starry_night(), kGrainSeed); }

std::vector<std::uint8_t> background_jpeg() { return jpeg_file(background_image()); }

std::vector<std::uint64_t> grain_seeds_for_size(std::size_t bytes, std::uint64_t first, int count) {
    const Night night = starry_night();
    std::vector<std::uint64_t> found;
    for (std::uint64_t seed = first; seed < first + static_cast<std::uint64_t>(count); ++seed) {
        if (jpeg_file(with_grain(night, seed)).size() == bytes) found.push_back(seed);
    }
    return found;
}

}  // namespace kelmoth::assetgen
