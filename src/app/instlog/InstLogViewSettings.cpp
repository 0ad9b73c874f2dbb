/*
 * Stores the log window's settings as the destination's record, the box states as words and the
 * typed text, in that order, which reading and writing must share. When reading, the version byte
 * decides how many box words are expected and whether text follows them.
 */
#include "app/instlog/InstLogViewSettings.h"

#include "core/data/ByteStream.h"
#include "core/data/DataContainer.h"

#include <istream>
#include <ostream>

namespace {

// Versions 1 (and older) to 3 held three to five boxes.
int StoredBoxCount(BYTE version) {
    if (version <= 1)
        return 3;
    // Version 2 gives 4 boxes and version 3 gives 5; a version above 4 is read like 4.
    return version >= CInstLogViewSettings::kVersion ? CInstLogViewSettings::kBoxCount : version + 2;
}

} // namespace

CInstLogViewSettings::CInstLogViewSettings(NInstLog::IReportDestination* destination)
    : destination(destination) {
    Clear();
}

void CInstLogViewSettings::Clear() {
    if (destination)
        destination->GetRecord().Clear();
    boxes.fill(1);
    otherCategories.Empty();
}

std::size_t CInstLogViewSettings::GetSize() const {
    const std::size_t destinationSize = destination ? destination->GetRecord().GetSize() : 0;
    return destinationSize + otherCategories.GetStreamSize() + 13;
}

WORD CInstLogViewSettings::ReadBody(std::istream& is) {
    if (!destination || !destination->GetRecord().Read(is))
        return 0;
    const BYTE version = GetVersionByte();
    const int stored = StoredBoxCount(version);
    for (int i = 0; i < kBoxCount; ++i) {
        WORD state = 0;
        // A box the version lacks takes nothing from the stream and becomes 0.
        if (i < stored && !NStream::Read(is, state))
            return 0;
        boxes[static_cast<std::size_t>(i)] = state;
    }
    otherCategories.Empty();
    if (version < kVersion)
        return 1;
    // Read into a local first, so a failed read leaves otherCategories empty.
    CStr text;
    text.Read(is);
    if (!is)
        return 0;
    otherCategories = text.Left(kMaxOtherLength);
    return 1;
}

WORD CInstLogViewSettings::WriteBody(std::ostream& os) {
    if (!destination || !destination->GetRecord().Write(os))
        return 0;
    for (WORD state : boxes)
        NStream::Write(os, state);
    otherCategories.Write(os);
    return os ? 1 : 0;
}
