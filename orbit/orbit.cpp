#include "orbit/orbit.h"

#include <cmath>

namespace kelmoth {
namespace orbit {
namespace {

constexpr double kPhaseStep = 0.1;
constexpr double kPhaseLimit = 60;
// Eight decimals exactly: the orbit's positions are fixed by this value,
// not by pi to full precision.
constexpr double kHalfTurn = 3.14159265;
constexpr double kHorizontalStretch = 1.05;
constexpr double kVerticalStretch = 0.9;
constexpr float kHalfMoonWidth = 16;

}  // namespace

double NextPhase(double phase) {
    phase += kPhaseStep;
    return phase > kPhaseLimit ? 0 : phase;
}

float AngleOfPhase(double phase) {
    return static_cast<float>(phase * (kHalfTurn / 60) + (-kHalfTurn));
}

float EllipseCoordinate(float centre, double trig, double stretch) {
    return static_cast<float>(static_cast<double>(centre) * trig * stretch + centre);
}

}  // namespace orbit

void Timer2_Tick(Form1& form, WindowServices& services) {
    using namespace orbit;
    form.OrbitPhase = NextPhase(form.OrbitPhase);
    form.OrbitAngle = AngleOfPhase(form.OrbitPhase);
    // The trigonometry takes the stored single-precision angle.
    const double angle = form.OrbitAngle;
    form.MoonX = EllipseCoordinate(form.CentreX, std::cos(angle), kHorizontalStretch);
    form.MoonY = EllipseCoordinate(form.CentreY, std::sin(angle), kVerticalStretch);
    services.move(Control::Image3, form.MoonX - kHalfMoonWidth, form.MoonY);
}

}  // namespace kelmoth
