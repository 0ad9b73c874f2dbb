/*
 * Gives the n-th curve its look from the index alone, so the same index yields the same colour and
 * marker each time. Colour and marker wrap at different lengths, 16 and 9: index 16 returns to the
 * first colour but takes marker 7.
 */
#include "reportsys/style/GraphCurveStyle.h"

#include "reportsys/model/RSGraphCurveData.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// Entries repeat (8 and 10, 3 and 12, 4 and 13): stored reports were drawn with this table.
constexpr std::array<COLORREF, 16> kPalette = {
    RGB(224, 0, 0),   RGB(0, 128, 0),   RGB(0, 0, 225),   RGB(0, 128, 128),
    RGB(128, 0, 128), RGB(128, 128, 0), RGB(0, 0, 0),     RGB(128, 128, 128),
    RGB(0, 255, 255), RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 0),
    RGB(0, 128, 128), RGB(128, 0, 128), RGB(0, 255, 0),   RGB(0, 0, 128),
};

constexpr int kMarkerCount = 9;

BYTE Saturate(int mean, int channel, float factor) {
    // Scales the channel's distance from the mean. The result is clamped while still a wide
    // integer, since a factor above 1 can push it outside 0 to 255.
    const float value = static_cast<float>(mean) + static_cast<float>(channel - mean) * factor;
    const auto truncated = static_cast<long long>(value);
    return static_cast<BYTE>(std::clamp<long long>(truncated, 0, 255));
}

} // namespace

COLORREF GetCurvePaletteColor(int index) {
    // The unsigned cast keeps the slot in range for a negative index too: -1 gives slot 15.
    const auto slot = static_cast<std::size_t>(static_cast<unsigned>(index) % kPalette.size());
    return kPalette[slot];
}

BYTE DefaultMarkerForIndex(int index) {
    return static_cast<BYTE>(static_cast<std::uint16_t>(index) % kMarkerCount);
}

COLORREF AdjustColorSaturation(COLORREF colour, float factor) {
    const int r = GetRValue(colour);
    const int g = GetGValue(colour);
    const int b = GetBValue(colour);
    const int mean = (r + g + b) / 3;
    return RGB(Saturate(mean, r, factor), Saturate(mean, g, factor), Saturate(mean, b, factor));
}

void ApplyDefaultCurveStyle(CRSGraphCurveData* curve, BYTE graphType, int index, int shade) {
    if (!curve)
        return;
    curve->SetMarker(DefaultMarkerForIndex(index));
    COLORREF colour = GetCurvePaletteColor(index);
    const auto shadeWord = static_cast<std::uint16_t>(shade);
    // Shades 1 to 4 use the factors 0.4, 0.3, 0.2 and 0.1, and higher ones stay at 0.1, so some
    // colour remains. Shade 1 turns RGB(224, 0, 0), mean 74, into RGB(134, 44, 44). Greys and
    // black equal their mean and look the same in each shade.
    if (shadeWord != 0)
        colour = AdjustColorSaturation(colour, std::max(0.1f, 0.5f - 0.1f * static_cast<float>(shadeWord)));
    curve->SetColor(colour);
    curve->SetMarkerColor(colour);
    curve->SetGraphType(graphType);
    curve->SetLineStyle(0);
    curve->Show();
}
