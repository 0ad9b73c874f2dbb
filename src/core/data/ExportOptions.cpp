/*
 * Converts export section choices between separate byte fields and one packed DWORD, and holds the
 * one installed function that writes a document's report text. Pack and Unpack undo each other as
 * long as the byte fields hold 0 or 1. SetExportReportText and AppendExportReportText reach the
 * installed function through the same static object.
 */
#include "core/data/ExportOptions.h"

#include <utility>

namespace {

// Built on first call, so a writer can be installed even while other files' statics are still
// being constructed.
TExportReportText& ExportReportTextWriter() {
    static TExportReportText writer;
    return writer;
}

BYTE Bit(DWORD packed, DWORD bit) {
    return (packed & bit) != 0 ? 1 : 0;
}

} // namespace

CExportOptions::CExportOptions(BYTE captions, BYTE log, BYTE settings, BYTE pointTable, BYTE rawTable,
                               BYTE settingsDetail, WORD reserved)
    : captions(captions), log(log), settings(settings), pointTable(pointTable), rawTable(rawTable),
      settingsDetail(settingsDetail), reserved(reserved) {}

CExportOptions CExportOptions::StartOptions(bool settingsDetail) {
    return CExportOptions(1, 0, 1, 0, 0, settingsDetail ? 1 : 0, 0);
}

// Captions and settings on with reserved 3 give 0x00030005. A field of 2 sets the same bit as 1
// and comes back from Unpack as 1.
DWORD CExportOptions::Pack() const {
    // Widened before the shift, since a WORD promotes to a signed int.
    DWORD packed = static_cast<DWORD>(reserved) << 16;
    if (captions)
        packed |= kCaptionsBit;
    if (log)
        packed |= kLogBit;
    if (settings)
        packed |= kSettingsBit;
    if (pointTable)
        packed |= kPointTableBit;
    if (rawTable)
        packed |= kRawTableBit;
    if (settingsDetail)
        packed |= kSettingsDetailBit;
    return packed;
}

void CExportOptions::Unpack(DWORD packed) {
    captions = Bit(packed, kCaptionsBit);
    log = Bit(packed, kLogBit);
    settings = Bit(packed, kSettingsBit);
    pointTable = Bit(packed, kPointTableBit);
    rawTable = Bit(packed, kRawTableBit);
    settingsDetail = Bit(packed, kSettingsDetailBit);
    reserved = static_cast<WORD>(packed >> 16);
}

TExportReportText SetExportReportText(TExportReportText writer) {
    return std::exchange(ExportReportTextWriter(), std::move(writer));
}

CReportDataItemBase* AppendExportReportText(const CCoordSubset& document, CReportTypeData* reportType,
                                            CReportModel* model, const CExportOptions& options,
                                            CReportDataItemBase* previous) {
    const TExportReportText& writer = ExportReportTextWriter();
    return writer ? writer(document, reportType, model, options, previous) : previous;
}
