/*
 * Sets up an axis's caption and label styles, keeps one saved copy of its range and streams the
 * axis as a versioned record. Read fills a temporary axis and assigns the members only once the
 * stream has got through the whole record, so a failed read leaves the axis as it was. It ends in
 * SaveRange, so RestoreRange then goes back to the range from the file. Write and Read must keep
 * the same field order, as nothing in the record names its fields.
 */
#include "reportsys/model/RSGraphAxisData.h"

#include "core/data/ByteStream.h"

#include <istream>
#include <ostream>

CRSGraphAxisData::CRSGraphAxisData(BYTE pos, DWORD axisId, const CStr& text)
    : position(pos), id(axisId), caption(text) {
    captionStyle.useDefault = 1;
    captionStyle.styleIndex = kCaptionStyleIndex;
    // Side axes read upwards on the left and downwards on the right.
    if (position == GRAPH_AXIS_LEFT)
        captionStyle.style.angle = 900;
    else if (position == GRAPH_AXIS_RIGHT)
        captionStyle.style.angle = 2700;
    else
        captionStyle.style.angle = 0;
    labelStyle.useDefault = 1;
    labelStyle.styleIndex = kLabelStyleIndex;
}

// There is one saved copy, so a second call overwrites the first.
void CRSGraphAxisData::SaveRange() {
    storedAutoMinimum = autoMinimum;
    storedAutoMaximum = autoMaximum;
    storedMinimum = manualMinimum;
    storedMaximum = manualMaximum;
    storedValid = 1;
}

bool CRSGraphAxisData::RestoreRange() {
    // The copy stays valid after a restore and can be brought back repeatedly.
    if (!storedValid)
        return false;
    autoMinimum = storedAutoMinimum;
    autoMaximum = storedAutoMaximum;
    manualMinimum = storedMinimum;
    manualMaximum = storedMaximum;
    // False can therefore also follow a real restore: a range saved with autoMaximum 0 and
    // manualMaximum 5 comes back as 5 and still answers false.
    return storedAutoMaximum != 0;
}

bool CRSGraphAxisData::Write(std::ostream& os) const {
    NStream::Write(os, kVersion);
    NStream::Write(os, position);
    NStream::Write(os, id);
    caption.Write(os);
    captionStyle.Write(os);
    NStream::Write(os, linear);
    NStream::Write(os, autoMinimum);
    NStream::Write(os, autoMaximum);
    NStream::Write(os, manualMinimum);
    NStream::Write(os, manualMaximum);
    labelStyle.Write(os);
    NStream::Write(os, reversed);
    NStream::Write(os, majorGrid);
    NStream::Write(os, minorGrid);
    NStream::Write(os, colour);
    NStream::Write(os, minimumSpan);
    return static_cast<bool>(os);
}

bool CRSGraphAxisData::Read(std::istream& is) {
    BYTE version = 0;
    if (!NStream::ReadVersionByte(is, version, kVersion))
        return false;
    // Fields an older record lacks keep this object's defaults: minorGrid 0 and minimumSpan 0.
    CRSGraphAxisData read(0, 0, CStr());
    NStream::Read(is, read.position);
    NStream::Read(is, read.id);
    read.caption.Read(is);
    read.captionStyle.Read(is);
    NStream::Read(is, read.linear);
    NStream::Read(is, read.autoMinimum);
    NStream::Read(is, read.autoMaximum);
    NStream::Read(is, read.manualMinimum);
    NStream::Read(is, read.manualMaximum);
    read.labelStyle.Read(is);
    NStream::Read(is, read.reversed);
    NStream::Read(is, read.majorGrid);
    // Version 3 put this byte in the middle of the record; reading it from an older one would
    // swallow the first byte of the colour.
    if (version >= 3)
        NStream::Read(is, read.minorGrid);
    NStream::Read(is, read.colour);
    if (version >= 2)
        NStream::Read(is, read.minimumSpan);
    // One check is enough, because a failed stream stays failed through the reads that follow.
    if (!is)
        return false;
    position = read.position;
    id = read.id;
    caption = read.caption;
    captionStyle = read.captionStyle;
    linear = read.linear;
    autoMinimum = read.autoMinimum;
    autoMaximum = read.autoMaximum;
    manualMinimum = read.manualMinimum;
    manualMaximum = read.manualMaximum;
    labelStyle = read.labelStyle;
    reversed = read.reversed;
    majorGrid = read.majorGrid;
    minorGrid = read.minorGrid;
    colour = read.colour;
    minimumSpan = read.minimumSpan;
    SaveRange();
    return true;
}
