#pragma once
// The spread of one figure over a benchmark's runs, printed as min/median/max beside the same
// spread of its reference, so that no single lucky or unlucky run stands for the figure.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace zendrika::bench {

struct Spread
{
    double min = -1;
    double median = -1;
    double max = -1;
};

// Values below zero are figures a run could not take and are left out.
inline Spread SpreadOf(std::vector<double> values)
{
    values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return v < 0; }),
                 values.end());
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    const double median =
        values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
    return Spread{values.front(), median, values.back()};
}

// "12.3/14.0/15.1", or "-" when no run took the figure.
inline std::string SpreadText(const Spread &spread, int decimals = 1)
{
    if (spread.median < 0)
        return "-";
    char text[96];
    std::snprintf(text, sizeof text, "%.*f/%.*f/%.*f", decimals, spread.min, decimals,
                  spread.median, decimals, spread.max);
    return text;
}

// The ratio of two medians, or "-".
inline std::string RatioText(const Spread &figure, const Spread &reference)
{
    if (figure.median < 0 || reference.median <= 0)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2fx", figure.median / reference.median);
    return text;
}

} // namespace zendrika::bench
