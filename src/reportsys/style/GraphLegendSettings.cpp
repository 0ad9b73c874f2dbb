/*
 * Stores a graph's legend position and font as a small versioned record, and replaces both only
 * after the whole record was read.
 */
#include "reportsys/style/GraphLegendSettings.h"

#include "core/data/ByteStream.h"

#include <istream>
#include <ostream>

GraphLegendSettings::GraphLegendSettings(DWORD position) : position(position) {
    font.useDefault = 1;
    font.styleIndex = kLegendStyleIndex;
}

bool GraphLegendSettings::Write(std::ostream& os) const {
    NStream::Write(os, kVersion);
    NStream::Write(os, static_cast<BYTE>(position & 0xFF));
    return font.Write(os);
}

bool GraphLegendSettings::Read(std::istream& is) {
    BYTE version = 0;
    if (!NStream::Read(is, version))
        return false;
    if (version != kVersion) {
        is.setstate(std::ios::failbit);
        return false;
    }
    BYTE low = 0;
    if (!NStream::Read(is, low))
        return false;
    // Starts from the current font because the font's Read keeps the unstored upper byte of
    // useDefault.
    ReportFontStyle read(font);
    if (!read.Read(is))
        return false;
    // Only the low byte is stored: 0x1203 with a stored 5 becomes 0x1205.
    position = (position & ~DWORD{0xFF}) | low;
    font = read;
    return true;
}
