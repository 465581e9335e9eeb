// The background picture as the program shows it: an 800 x 600 baseline JPEG
// of a navy sky with stars over a black mountain range whose summit the
// pointer line relies on.
#include "tests/assets/decoded_asset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace kelmoth::assets::testing {
namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr double kSkyBlue = 102.0;

const Picture& background() {
    static const Picture picture = *decode_picture(background_picture());
    return picture;
}

// Where column x's mountains meet the sky: the first row, from above the
// highest summit down, whose blue falls below half the sky's. `exact` gives
// the crossing between rows.
struct Edge {
    int row;
    double exact;
};
Edge mountain_edge(int x) {
    const Picture& p = background();
    const double half = kSkyBlue / 2.0;
    for (int y = 420; y < kHeight; ++y) {
        const double blue = p.at(x, y).b;
        if (blue < half) {
            const double above = p.at(x, y - 1).b;
            return {y, y - 1 + (above - half) / (above - blue)};
        }
    }
    return {kHeight, kHeight};
}

TEST(BackgroundPicture, DecodesAs800By600) {
    const auto picture = decode_picture(background_picture());
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width, kWidth);
    EXPECT_EQ(picture->height, kHeight);
}

// Rows of the summit's columns, as the eye reads them: sky (the flat navy,
// give or take JPEG's ringing), the anti-aliased edge, or solid black (no
// channel above JPEG's faint noise in the black).
enum class Row { Sky, Edge, Solid };
Row kind_of(const Pixel& p) {
    if (p.b >= 95) return Row::Sky;
    if (std::max({p.r, p.g, p.b}) <= 5) return Row::Solid;
    return Row::Edge;
}

TEST(BackgroundPicture, HighestSummitMeetsTheSkyAtRow456InColumns310And311) {
    const Picture& p = background();
    for (int x : {310, 311}) {
        EXPECT_EQ(mountain_edge(x).row, 456) << "column " << x;
        // Sky down to row 453 (from where its grain has faded out), the edge
        // over rows 454 to 458 getting darker row by row, solid black from
        // row 459.
        for (int y = 446; y < kHeight; ++y) {
            const Row expected = y <= 453 ? Row::Sky : y <= 458 ? Row::Edge : Row::Solid;
            EXPECT_EQ(kind_of(p.at(x, y)), expected) << "column " << x << " row " << y << " blue " << int{p.at(x, y).b};
        }
        for (int y = 454; y <= 458; ++y) EXPECT_LT(p.at(x, y).b, p.at(x, y - 1).b) << "column " << x << " row " << y;
    }
}

TEST(BackgroundPicture, EveryOtherColumnStandsLowerThanTheSummit) {
    const double summit = std::max(mountain_edge(310).exact, mountain_edge(311).exact);
    for (int x = 0; x < kWidth; ++x) {
        if (x == 310 || x == 311) continue;
        EXPECT_GT(mountain_edge(x).exact, summit + 0.1) << "column " << x;
    }
}

struct Landmark {
    const char* name;
    int x;
    int row;
};

TEST(BackgroundPicture, SilhouetteFollowsTheRangesProfile) {
    constexpr std::array landmarks{Landmark{"left border", 0, 562}, Landmark{"hill top", 112, 507},
                                   Landmark{"shoulder", 407, 499}, Landmark{"ridge top", 731, 519}};
    for (const Landmark& m : landmarks) {
        EXPECT_NEAR(mountain_edge(m.x).row, m.row, 2) << m.name << " at x " << m.x;
    }
    // The hill and the ridge are local tops, the left border the lowest point.
    const auto highest_in = [](int from, int to) {
        int best = from;
        for (int x = from; x <= to; ++x) best = mountain_edge(x).exact < mountain_edge(best).exact ? x : best;
        return best;
    };
    EXPECT_NEAR(highest_in(60, 170), 112, 3);
    EXPECT_NEAR(highest_in(560, 799), 731, 3);
    int lowest = 0;
    for (int x = 0; x < kWidth; ++x) lowest = mountain_edge(x).row > mountain_edge(lowest).row ? x : lowest;
    EXPECT_LE(lowest, 2);
}

// Stars: 8-connected groups of pixels clearly brighter than the sky.
int count_stars(const Picture& p, int threshold) {
    std::vector<bool> seen(p.pixels.size(), false);
    const auto bright = [&](int x, int y) {
        const Pixel& q = p.at(x, y);
        return q.r + q.g + q.b > threshold;
    };
    int stars = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const auto index = static_cast<std::size_t>(y * kWidth + x);
            if (seen[index] || !bright(x, y)) continue;
            ++stars;
            std::vector<std::pair<int, int>> todo{{x, y}};
            seen[index] = true;
            while (!todo.empty()) {
                const auto [cx, cy] = todo.back();
                todo.pop_back();
                for (int ny = std::max(0, cy - 1); ny <= std::min(kHeight - 1, cy + 1); ++ny) {
                    for (int nx = std::max(0, cx - 1); nx <= std::min(kWidth - 1, cx + 1); ++nx) {
                        const auto n = static_cast<std::size_t>(ny * kWidth + nx);
                        if (!seen[n] && bright(nx, ny)) {
                            seen[n] = true;
                            todo.emplace_back(nx, ny);
                        }
                    }
                }
            }
        }
    }
    return stars;
}

TEST(BackgroundPicture, SkyIsNavyWithAboutThreeHundredStarsAndNoneInTheMountains) {
    const Picture& p = background();
    std::vector<int> blues, reds;
    int lit_pixels_in_mountains = 0;
    for (int x = 0; x < kWidth; ++x) {
        const int edge = mountain_edge(x).row;
        for (int y = 0; y < kHeight; ++y) {
            const Pixel& q = p.at(x, y);
            if (y > edge + 3) {
                lit_pixels_in_mountains += q.r + q.g + q.b > 30 ? 1 : 0;
            } else if (y < edge - 4) {
                blues.push_back(q.b);
                reds.push_back(q.r);
            }
        }
    }
    const auto median = [](std::vector<int> v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    EXPECT_NEAR(median(blues), 102, 4);
    EXPECT_LE(median(reds), 4);
    EXPECT_EQ(lit_pixels_in_mountains, 0);
    const int stars = count_stars(p, 200);
    EXPECT_GE(stars, 250);
    EXPECT_LE(stars, 350);
}

}  // namespace
}  // namespace kelmoth::assets::testing
