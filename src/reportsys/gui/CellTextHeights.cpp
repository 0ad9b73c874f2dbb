/*
 * Measures how high a text becomes in a table cell and remembers the answer. Measure compares the
 * device's font and mapping with those of the kept heights on each call, so callers need not
 * report a change; it lays a text out only when no kept height fits.
 */
#include "reportsys/gui/CellTextHeights.h"

#include "platform/window/DeviceContext.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace {

// Beyond this many kept heights the memo starts again, so that a table of very many distinct
// texts holds no more than a bounded amount of memory for them.
constexpr std::size_t kMostHeights = std::size_t{1} << 17;

} // namespace

std::size_t CCellTextHeights::SKeyHash::operator()(const SKey& key) const {
    const std::size_t text = std::hash<std::u16string_view>()(key.text);
    // Width fills the upper 32 bits and format the lower, so width 80 with format 0x10 gives
    // 0x5000000010.
    const std::size_t shape = (static_cast<std::size_t>(static_cast<unsigned>(key.width)) << 32) ^ key.format;
    return text ^ (std::hash<std::size_t>()(shape) + 0x9e3779b97f4a7c15ULL + (text << 6) + (text >> 2));
}

CCellTextHeights::SMeasuring CCellTextHeights::MeasuringOf(const CDC& dc) {
    SMeasuring measuring;
    measuring.font = dc.GetCurrentFont()->LogFont();
    measuring.mapMode = dc.GetMapMode();
    measuring.windowOrg = dc.GetWindowOrg();
    measuring.windowExt = dc.GetWindowExt();
    measuring.viewportOrg = dc.GetViewportOrg();
    measuring.viewportExt = dc.GetViewportExt();
    return measuring;
}

bool CCellTextHeights::SameMeasuring(const SMeasuring& a, const SMeasuring& b) {
    return SameFont(a.font, b.font) && a.mapMode == b.mapMode && a.windowOrg == b.windowOrg &&
           a.windowExt == b.windowExt && a.viewportOrg == b.viewportOrg && a.viewportExt == b.viewportExt;
}

// DT_CALCRECT makes DrawText compute the size without drawing.
int CCellTextHeights::MeasureNow(CDC& dc, const CStr& text, int width, UINT format) {
    CRect r(0, 0, width, 0);
    return dc.DrawText(text.c_str(), static_cast<int>(text.GetLength()), &r, format | DT_CALCRECT);
}

int CCellTextHeights::Measure(CDC& dc, const CStr& text, int width, UINT format) {
    if (text.IsEmpty())
        return 0;
    width = std::max(1, width);
    // MeasuringOf reads the font, so without one the height is measured directly and not kept.
    if (!dc.GetCurrentFont())
        return MeasureNow(dc, text, width, format);
    const SMeasuring measuring = MeasuringOf(dc);
    // This comes before the lookup, so a full memo is emptied even if it holds the text.
    if (!m_measuring || !SameMeasuring(*m_measuring, measuring) || m_heights.size() >= kMostHeights) {
        m_heights.clear();
        m_measuring = measuring;
    }
    SKey key{width, format, text.Value()};
    const auto kept = m_heights.find(key);
    if (kept != m_heights.end())
        return kept->second;
    const int height = MeasureNow(dc, text, width, format);
    m_heights.emplace(std::move(key), height);
    return height;
}
