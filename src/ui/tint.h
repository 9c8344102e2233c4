#pragma once

#include <QColor>

namespace orva {

// A colour between a palette's own colour and a hue: a share of the hue
// over the base. On a dark base the same share of a bright hue would wash
// out the light text above it, so a dark base takes a lighter touch.
inline QColor tintedTowards(const QColor &base, const QColor &hue, double share)
{
    constexpr double kDarkBaseShare = 0.6;
    const double amount = base.lightness() < 128 ? share * kDarkBaseShare : share;
    auto mix = [amount](int from, int to) { return int(from + (to - from) * amount + 0.5); };
    return QColor(mix(base.red(), hue.red()), mix(base.green(), hue.green()), mix(base.blue(), hue.blue()));
}

} // namespace orva
