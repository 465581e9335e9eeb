/*
 * Writes the chain's fixed values, the head first and then links 1 to 30 in a loop; form.Chain
 * must already hold 31 links, since the indexing is unchecked.
 */
#include "chain/seed_chain.h"

#include <cstdlib>

#include "colour/hsv_to_rgb.h"

namespace kelmoth {

void SeedChain(Form1& form, WindowServices& services) {
    ChainLink& head = form.Chain[0];
    head.Follows = -1;
    head.Radius = 20;
    head.Lag = 3;
    head.Colour = mHSVtoRGB::HSV_to_RGB(0, 1, 1, services);
    for (std::int16_t i = 1; i <= 30; ++i) {
        ChainLink& link = form.Chain[i];
        link.Follows = static_cast<std::int16_t>(i - 1);
        link.Lag = 2;
        // Shrinks from 29 at link 1 to 0 at link 30.
        link.Radius = static_cast<float>(std::abs(static_cast<std::int16_t>(30 - i)));
        const float hue = static_cast<float>(i / 25.0 * 360.0);  // past 360 from link 25 on
        link.Colour = mHSVtoRGB::HSV_to_RGB(hue, 1, 1, services);
    }
}

}  // namespace kelmoth
