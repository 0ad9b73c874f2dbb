/*
 * Writes overlay records in the newest layout and reads the older ones into the same members, so
 * that the rest of the program meets only one form.
 */
#include "reportsys/style/RSGraphOverlayData.h"

#include "core/data/ByteStream.h"

#include <istream>
#include <ostream>

bool CRSGraphOverlayData::Write(std::ostream& os) const {
    NStream::Write(os, kVersion);
    NStream::Write(os, kind);
    function.WriteExtended(os);
    NStream::Write(os, xValue);
    NStream::Write(os, visible);
    NStream::Write(os, lineColour);
    NStream::Write(os, lineStyle);
    NStream::Write(os, xAxisId);
    NStream::Write(os, yAxisId);
    return static_cast<bool>(os);
}

bool CRSGraphOverlayData::Read(std::istream& is) {
    BYTE version = 0;
    if (!NStream::ReadVersionByte(is, version, kVersion))
        return false;
    CRSGraphOverlayData read;
    if (version >= 2 && !NStream::Read(is, read.kind))
        return false;
    // Versions 1 and 2 share the other branch. A new version number needs this test widened, or
    // its function would be read as two doubles.
    if (version == 3) {
        if (!read.function.Read(is))
            return false;
    } else {
        double slope = 0;
        double intercept = 0;
        if (!NStream::Read(is, slope) || !NStream::Read(is, intercept))
            return false;
        // The file has the slope first, the polynomial takes the constant term first.
        read.function = CPolynomial(intercept, slope);
    }
    if (version >= 2 && !NStream::Read(is, read.xValue))
        return false;
    NStream::Read(is, read.visible);
    NStream::Read(is, read.lineColour);
    NStream::Read(is, read.lineStyle);
    NStream::Read(is, read.xAxisId);
    NStream::Read(is, read.yAxisId);
    // One check covers the reads above, since a failed stream stays failed.
    if (!is)
        return false;
    *this = read;
    return true;
}
