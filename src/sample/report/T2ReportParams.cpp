/*
 * Holds the report settings that no single report item owns, reads them from streams up to version
 * 7 and writes the newest layout. The overlay list and the file tables read themselves in turn,
 * and one stream check at the end stands for all these steps. Streams before version 7 also carry
 * a range that is not written back; hasLegacyRange records that it was there, and GetLegacyRange
 * turns it into pressures with the help of the prepared data. The report text shows only the
 * reduction options and the compressibility correction.
 */
#include "sample/report/T2ReportParams.h"

#include "core/data/ByteStream.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/ReportTableData.h"
#include "sample/cache/PreparedDataAccess.h"
#include "sample/report/ReportStrings.h"

#include <boost/format.hpp>

namespace {

const WCHAR* const kDefaultHeader = u"Quorvane Instrument Corporation";
const WCHAR* const kDefaultLogo = u"qvnlogo.emf";
constexpr int kOldHeaderBytes = 51;
constexpr int kOldLogoBytes = 41;
constexpr int kOldOverlayBytes = 80;

// A failed read leaves the value as it was rather than storing the 0 that v starts with.
template <class D> void ReadValue(std::istream& is, D& value) {
    double v = 0;
    if (NStream::Read(is, v))
        value.SetValue(v);
}

template <class D> void SetLimits(D& minimum, D& maximum) {
    minimum.SetValue(minimum.GetFormatter().GetMinimum());
    maximum.SetValue(maximum.GetFormatter().GetMaximum());
}

void ReadTextOrNarrow(std::istream& is, CStr& text, bool asText, int narrowBytes) {
    if (asText)
        text.Read(is);
    else
        text.ReadNarrow(is, narrowBytes);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Overlays

void OverlayList::Clear() {
    for (CStr& text : path)
        text.Empty();
    for (CStr& text : second)
        text.Empty();
}

std::size_t OverlayList::GetSize() const {
    std::size_t size = 1;
    for (int i = 0; i < kMaxOverlays; ++i)
        size += path[i].GetStreamSize() + second[i].GetStreamSize();
    return size;
}

// Looks at every path, while GetCount stops at the first empty one: with only path[2] set, this is
// false and GetCount answers 0.
bool OverlayList::IsEmpty() const {
    for (const CStr& text : path) {
        if (!text.IsEmpty())
            return false;
    }
    return true;
}

WORD OverlayList::GetCount() const {
    WORD count = 0;
    while (count < kMaxOverlays && !path[count].IsEmpty())
        ++count;
    return count;
}

WORD OverlayList::ReadBody(std::istream& is) {
    const BYTE version = GetVersionByte();
    // The number of stored pairs grew with the version: 3 in version 1, 8 in versions 2 to 4, 25
    // in version 5. Reading more than were stored would eat into the fields that follow the list.
    const int pairs = version == 1 ? 3 : version <= 4 ? 8 : kMaxOverlays;
    for (int i = 0; i < pairs && is; ++i) {
        ReadTextOrNarrow(is, path[i], version >= 4, kOldOverlayBytes);
        if (version >= 4)
            second[i].Read(is);
        else if (version == 3)
            second[i].ReadNarrow(is, kOldOverlayBytes);
        else
            second[i].Empty();
    }
    return is ? 1 : 0;
}

WORD OverlayList::WriteBody(std::ostream& os) {
    for (int i = 0; i < kMaxOverlays && os; ++i) {
        path[i].Write(os);
        second[i].Write(os);
    }
    return os ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Report parameters

void CT2ReportParams::SetDefaults() {
    headerText = kDefaultHeader;
    logoFile = kDefaultLogo;
    showHeaderText = 1;
    showLogo = 1;
    logoHeight.SetValue(logoHeight.GetFormatter().GetDefault());
    logoWidth.SetValue(logoWidth.GetFormatter().GetDefault());
    reductionOptionA = 0;
    reductionOptionB = 1;
    correctCompressibility = 0;
    compressibilitySource = COMPRESSIBILITY_FROM_FIT;
    overlays.Clear();
    // The size is set before clearing, so a table of another length returns to its two rows.
    specFiles.SetSize(2);
    specFiles.Clear();
    refFiles.SetSize(1);
    refFiles.Clear();
    hasLegacyRange = 0;
    legacyRangeKind = 0;
    SetLimits(legacyPressureMin, legacyPressureMax);
    SetLimits(legacyParticleMin, legacyParticleMax);
    SetLimits(legacyPoreMin, legacyPoreMax);
}

std::size_t CT2ReportParams::GetSize() const {
    // 29 is six WORDs (12), two doubles for the logo size (16) and 1 byte that WriteBody does not
    // write itself. A new fixed field in WriteBody has to be added here too.
    return 29 + headerText.GetStreamSize() + logoFile.GetStreamSize() + overlays.GetSize() +
           specFiles.GetSize() + refFiles.GetSize();
}

void CT2ReportParams::ReadOldReferenceTable(std::istream& is) {
    // Before overlays had their own list, their paths stood in a table of reference rows.
    TDynamicTableDC<TRefDataFile> old;
    old.Read(is);
    overlays.Clear();
    for (WORD i = 0; i < old.GetCount() && i < OverlayList::kMaxOverlays; ++i) {
        const CStr& rowPath = old[i].spec.GetPath();
        if (!rowPath.IsEmpty())
            overlays.path[i] = rowPath;
    }
}

WORD CT2ReportParams::ReadBody(std::istream& is) {
    const BYTE version = GetVersionByte();
    // Set from the version alone, so a version 7 read also takes back a flag left by an earlier
    // old stream.
    hasLegacyRange = version < 7 ? 1 : 0;
    ReadTextOrNarrow(is, headerText, version >= 3, kOldHeaderBytes);
    NStream::Read(is, reductionOptionA);
    NStream::Read(is, reductionOptionB);
    if (version >= 4) {
        NStream::Read(is, correctCompressibility);
        NStream::Read(is, compressibilitySource);
        if (version < 6) {
            // Versions 4 and 5 hold two doubles here that nothing uses; they are read so that the
            // following fields stay aligned.
            double discarded = 0;
            NStream::Read(is, discarded);
            NStream::Read(is, discarded);
        }
    }
    if (version < 7) {
        NStream::Read(is, legacyRangeKind);
        ReadValue(is, legacyPressureMin);
        ReadValue(is, legacyPressureMax);
        ReadValue(is, legacyPoreMin);
        ReadValue(is, legacyPoreMax);
    }
    if (version >= 5)
        overlays.Read(is);
    else
        ReadOldReferenceTable(is);
    // A version 1 stream ends before these fields. The particle limits stand after the two tables,
    // apart from the other limits, and must be read there.
    if (version >= 2) {
        specFiles.Read(is);
        refFiles.Read(is);
        if (version < 7) {
            ReadValue(is, legacyParticleMin);
            ReadValue(is, legacyParticleMax);
        }
        NStream::Read(is, showHeaderText);
        NStream::Read(is, showLogo);
        ReadTextOrNarrow(is, logoFile, version >= 3, kOldLogoBytes);
        ReadValue(is, logoHeight);
        ReadValue(is, logoWidth);
    }
    return is ? 1 : 0;
}

// Must keep the order in which ReadBody takes a version 7 stream. The legacy range is left out, so
// parameters saved and read again no longer offer one.
WORD CT2ReportParams::WriteBody(std::ostream& os) {
    headerText.Write(os);
    NStream::Write(os, reductionOptionA);
    NStream::Write(os, reductionOptionB);
    NStream::Write(os, correctCompressibility);
    NStream::Write(os, compressibilitySource);
    overlays.Write(os);
    specFiles.Write(os);
    refFiles.Write(os);
    NStream::Write(os, showHeaderText);
    NStream::Write(os, showLogo);
    logoFile.Write(os);
    NStream::Write(os, logoHeight.GetValue());
    NStream::Write(os, logoWidth.GetValue());
    return os ? 1 : 0;
}

bool CT2ReportParams::GetLegacyRange(const CT2PreparedData& data, SLegacyRange& range) const {
    const SPreparedDataAccess& access = GetPreparedDataAccess();
    if (!access.IsComplete() || hasLegacyRange == 0)
        return false;
    // Only the low four bits hold the state: 0x15 counts as 5 and passes, 0x13 counts as 3 and
    // does not.
    const DWORD state = access.getStatus(data) & 0x0F;
    if (state != 4 && state != 5)
        return false;
    // kind stays 0 until the pressures are set. For an unknown stored kind the call fails with the
    // pore and particle limits already copied, so callers must go by the result.
    range.kind = 0;
    range.poreMin.SetValue(legacyPoreMin.GetValue());
    range.poreMax.SetValue(legacyPoreMax.GetValue());
    range.particleMin.SetValue(legacyParticleMin.GetValue());
    range.particleMax.SetValue(legacyParticleMax.GetValue());
    switch (legacyRangeKind) {
    case 0:
        range.pressureMin.SetValue(legacyPressureMin.GetValue());
        range.pressureMax.SetValue(legacyPressureMax.GetValue());
        break;
    case 1:
        // The largest pore fills at the lowest pressure.
        range.pressureMin.SetValue(access.poreSizeToPressure(data, legacyPoreMax.GetValue()));
        range.pressureMax.SetValue(access.poreSizeToPressure(data, legacyPoreMin.GetValue()));
        break;
    case 2: {
        const auto [first, second] = access.particleSizesToPressures(data, legacyParticleMin.GetValue(),
                                                                     legacyParticleMax.GetValue(), false);
        range.pressureMin.SetValue(first);
        range.pressureMax.SetValue(second);
        break;
    }
    default:
        return false;
    }
    range.kind = legacyRangeKind;
    return true;
}

CReportDataItemBase* CT2ReportParams::AppendReportText(CReportTypeData* reportType, CReportModel* model,
                                                       CReportDataItemBase* previous) const {
    CSummaryTableBuilder table(reportType, previous, CStr(kIdsParamsTitle), 75, 775, model);
    table.AddYesNoRowId(kIdsReductionOptionA, reductionOptionA != 0);
    table.AddYesNoRowId(kIdsReductionOptionB, reductionOptionB != 0);
    // Without the correction the source is not shown. A known source picks its text by offset: 1
    // gives 20213 + 1 = 20214. A value above 2 has no text here and appears as a number.
    if (correctCompressibility == 0)
        table.AddYesNoRowId(kIdsCorrectCompressibility, false);
    else if (compressibilitySource <= COMPRESSIBILITY_FROM_MATERIAL_QUADRATIC)
        table.AddRowIds(kIdsCorrectCompressibility, kIdsCompressibilitySource0 + compressibilitySource);
    else
        table.AddRowId(kIdsCorrectCompressibility, CStr(FormatFromText(u"%1%") % compressibilitySource));
    return table.GetTable();
}
