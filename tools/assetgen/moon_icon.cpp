// The moon drawn smooth for the desktop's larger icons. The palette
// drawing's shapes and colours, with the care a large icon needs: edges by
// coverage; the lit oval shaded as a sphere lit from the upper right, with a
// soft terminator on its dark side, maria, a few craters and a faint grain;
// the dark face a trace lighter than black; the grey rim a crescent that
// tapers at its ends.
#include "tools/assetgen/moon_shapes.h"
#include "tools/assetgen/pictures.h"

#include <array>
#include <cstdint>
#include <numbers>

namespace kelmoth::assetgen {
namespace {

struct Colour {
    double r, g, b;
};

Colour mix(Colour a, Colour b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour scaled(Colour c, double k) { return {c.r * k, c.g * k, c.b * k}; }

double smoothstep(double edge0, double edge1, double x) {
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

struct Vec3 {
    double x, y, z;
};

double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec3 normalized(Vec3 v) {
    const double length = std::sqrt(dot(v, v));
    return {v.x / length, v.y / length, v.z / length};
}

// A point of the oval (u, v from -1 to 1) as the point of a sphere seen
// face on: what the surface's features and the light are placed on.
Vec3 on_sphere(double u, double v) { return {u, v, std::sqrt(std::max(0.0, 1.0 - u * u - v * v))}; }

// From the upper right and in front (y grows downwards), the side the lit
// oval leans to in the disc.
const Vec3 kLight = normalized({0.55, -0.40, 0.73});

constexpr Colour kLitTone{255, 255, 136};    // the dither's pale yellow, where the light falls full
constexpr Colour kShadowTone{172, 156, 82};  // the same ground turned from the light
constexpr Colour kDarkFace{13, 14, 19};      // black, with a trace of earthshine
constexpr Colour kRimTone{128, 128, 128};    // the palette's grey

// Value noise over space, from -1 to 1, smooth between lattice points: the
// grain of the ground, the same on every machine.
double lattice(int x, int y, int z) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8DA6B343U ^ static_cast<std::uint32_t>(y) * 0xD8163841U ^
                      static_cast<std::uint32_t>(z) * 0xCB1AB31FU;
    h ^= h >> 16U;
    h *= 0x7FEB352DU;
    h ^= h >> 15U;
    h *= 0x846CA68BU;
    h ^= h >> 16U;
    return static_cast<double>(h >> 8U) / 8388608.0 - 1.0;
}

double value_noise(Vec3 p) {
    const double fx = std::floor(p.x), fy = std::floor(p.y), fz = std::floor(p.z);
    const int x = static_cast<int>(fx), y = static_cast<int>(fy), z = static_cast<int>(fz);
    const double tx = smoothstep(0, 1, p.x - fx), ty = smoothstep(0, 1, p.y - fy), tz = smoothstep(0, 1, p.z - fz);
    const auto along_x = [&](int dy, int dz) {
        return lattice(x, y + dy, z + dz) + (lattice(x + 1, y + dy, z + dz) - lattice(x, y + dy, z + dz)) * tx;
    };
    const auto along_y = [&](int dz) { return along_x(0, dz) + (along_x(1, dz) - along_x(0, dz)) * ty; };
    return along_y(0) + (along_y(1) - along_y(0)) * tz;
}

double grain(Vec3 p) {
    double sum = 0, amplitude = 0.5, frequency = 5.0;
    for (int octave = 0; octave < 3; ++octave) {
        sum += amplitude * value_noise({p.x * frequency + 17.0, p.y * frequency + 5.0, p.z * frequency});
        amplitude *= 0.5;
        frequency *= 2.1;
    }
    return sum;
}

// Where a feature sits on the oval (u, v) and how far it reaches, as an
// angle on the sphere, so that features near the edge are foreshortened.
struct Feature {
    double u, v, radius, strength;
};

// The maria: broad, darker, greyer plains with ragged shores.
constexpr std::array<Feature, 5> kMaria{{
    {-0.30, -0.30, 0.42, 0.9},
    {0.20, -0.10, 0.32, 0.7},
    {-0.04, 0.32, 0.34, 0.6},
    {0.46, 0.22, 0.20, 0.5},
    {-0.55, 0.20, 0.26, 0.5},
}};

// The craters: a darker floor, the wall facing the light in shadow, the far
// wall and the rim catching it.
constexpr std::array<Feature, 7> kCraters{{
    {0.30, 0.50, 0.10, 1.0},
    {-0.36, -0.58, 0.075, 0.9},
    {0.58, -0.36, 0.065, 0.8},
    {-0.12, 0.64, 0.055, 0.8},
    {0.04, -0.02, 0.05, 0.7},
    {-0.58, 0.46, 0.06, 0.8},
    {0.68, 0.24, 0.05, 0.7},
}};

double angle_between(Vec3 a, Vec3 b) { return std::acos(std::clamp(dot(a, b), -1.0, 1.0)); }

// The lit ground at a point of the sphere: its shading and its features.
// A crater under four pixels across (`half_width` is the oval's, in
// pixels) fades out rather than leave a stray dot.
Colour lit_ground(Vec3 n, double half_width) {
    // Lit like a sphere, yet never as dark as the terminator's far side:
    // light wraps around the half turned away.
    const double wrapped = std::pow(0.5 + 0.5 * dot(n, kLight), 1.2);
    Colour ground = mix(kShadowTone, kLitTone, 0.4 + 0.6 * wrapped);

    const double ragged = 1.0 + 0.35 * value_noise({n.x * 4.0, n.y * 4.0, n.z * 4.0 + 40.0}) +
                          0.12 * value_noise({n.x * 11.0, n.y * 11.0, n.z * 11.0 + 9.0});
    double mare = 0;
    for (const Feature& m : kMaria) {
        const double reach = m.radius * ragged;
        mare = std::max(mare, m.strength * (1.0 - smoothstep(0.3 * reach, reach, angle_between(n, on_sphere(m.u, m.v)))));
    }
    double albedo = 1.0 - 0.08 * mare + 0.035 * grain(n);

    for (const Feature& c : kCraters) {
        const Vec3 centre = on_sphere(c.u, c.v);
        const double t = angle_between(n, centre) / c.radius;
        if (t >= 1.25) continue;
        // Which side of the crater the point is on, seen along the light.
        const Vec3 off{n.x - centre.x, n.y - centre.y, n.z - centre.z};
        const double off_length = std::sqrt(dot(off, off));
        const double towards_light = off_length > 0 ? dot(off, kLight) / off_length : 0;
        const double floor = 1.0 - smoothstep(0.55, 0.85, t);
        const double wall = smoothstep(0.45, 0.8, t) * (1.0 - smoothstep(0.8, 1.0, t));
        const double rim = smoothstep(0.85, 1.0, t) * (1.0 - smoothstep(1.0, 1.25, t));
        const double seen = smoothstep(1.0, 2.0, c.radius * half_width);
        albedo += seen * c.strength * (-0.06 * floor + 0.11 * wall * -towards_light + 0.05 * rim);
    }
    ground = scaled(ground, albedo);
    // The maria are greyer as well as darker.
    const double grey = (ground.r + ground.g + ground.b) / 3.0;
    return mix(ground, {grey, grey, grey}, 0.2 * mare);
}

// The colour of the moon at a point inside its disc.
Colour moon_colour(const MoonShapes& shapes, double x, double y) {
    const Ellipse &disc = shapes.disc, &lit = shapes.lit;
    const double dx = x - disc.cx, dy = y - disc.cy;
    const double r = std::hypot(dx, dy);

    // The dark face, darker towards its edge as a sphere's is.
    const double depth = std::sqrt(std::max(0.0, 1.0 - (r / disc.rx) * (r / disc.rx)));
    Colour colour = scaled(kDarkFace, 0.55 + 0.45 * depth);

    // The grey rim: a crescent along the lower right edge, widest at its
    // middle, with a soft inner edge and its brightest light at the very edge.
    constexpr double kRimMiddle = 41.0 * std::numbers::pi / 180, kRimHalfArc = 58.0 * std::numbers::pi / 180;
    const double along = (std::atan2(dy, dx) - kRimMiddle) / kRimHalfArc;
    if (std::abs(along) < 1.0) {
        const double width = shapes.rim_width * std::sqrt(1.0 - along * along);
        const double inner = disc.rx - width;
        const double strength = smoothstep(inner - 0.2 * width, inner + 0.2 * width, r);
        const double edge_light = 0.9 + 0.25 * smoothstep(inner, disc.rx, r);
        colour = mix(colour, scaled(kRimTone, edge_light), strength);
    }

    // The lit oval: a crisp edge where it faces the light, a soft terminator
    // where it turns away, both half lit on the oval's own outline.
    const double u = (x - lit.cx) / lit.rx, v = (y - lit.cy) / lit.ry;
    const double d = std::hypot(u, v);
    const double light_across = std::hypot(kLight.x, kLight.y);
    const double away = d > 0 ? -(u * kLight.x + v * kLight.y) / (d * light_across) : 0;
    const double softness = 0.05 * smoothstep(0.0, 0.9, away);
    const double lit_amount = softness > 1e-3 ? smoothstep(-softness, softness, 1.0 - d) : (d <= 1.0 ? 1.0 : 0.0);
    if (lit_amount > 0) {
        const double k = d > 1.0 ? 1.0 / d : 1.0;  // outside the oval, the ground at its edge
        colour = mix(colour, lit_ground(on_sphere(u * k, v * k), lit.rx), lit_amount);
    }
    return colour;
}

std::uint8_t channel(double value) { return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 255.0))); }

}  // namespace

Image moon_icon(int size) {
    if (size <= 32) return to_rgba(moon_image(size));
    // Each pixel averages a grid of samples: 8 x 8 at the smaller sizes,
    // where an edge crosses few pixels, 4 x 4 from 128 up.
    const int samples = size >= 128 ? 4 : 8;
    const MoonShapes shapes(size);
    Image image(size, size, {0, 0, 0, 0});
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int covered = 0;
            Colour sum{0, 0, 0};
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const double px = x + (sx + 0.5) / samples, py = y + (sy + 0.5) / samples;
                    if (!shapes.disc.holds(px, py)) continue;
                    const Colour c = moon_colour(shapes, px, py);
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                    ++covered;
                }
            }
            if (covered == 0) continue;
            const Colour mean = scaled(sum, 1.0 / covered);
            image.at(x, y) = {channel(mean.r), channel(mean.g), channel(mean.b),
                              channel(255.0 * covered / (samples * samples))};
        }
    }
    return image;
}

}  // namespace kelmoth::assetgen
