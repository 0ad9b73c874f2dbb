/*
 * Keeps the settings of one analysis together and loads, saves, checks, compares and reports them.
 * Much of the work is passed on to the member objects: the pressure table expands its rows into
 * point lists, and the two equilibration settings say whether and how the high-pressure run scans.
 * Reading accepts older record layouts and converts them in memory, while writing knows one layout
 * only. A Reverberi analysis needs its calls in order: the four-row scan table is set, the first
 * run's points are fetched, the table is refined from the collected data, and then the loop points
 * are fetched.
 */
#include "sample/conditions/T2AnalysisCond.h"

#include "core/catalogue/FileManager.h"
#include "core/catalogue/SubsetFactory.h"
#include "core/data/ByteStream.h"
#include "core/data/ExportOptions.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/SubsetFile.h"
#include "core/units/BaseUnits.h"
#include "core/units/UnitFamilies.h"
#include "forms/editors/Container.h"
#include "forms/views/DialogFont.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/ReportTableData.h"
#include "sample/conditions/ReportValueLine.h"
#include "sample/conditions/SampleStrings.h"
#include "sample/conditions/editors/AnlCondEditor.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The constants of the Washburn relation as the instrument family has always used them (the
// degree factor is not pi/180 to full precision, and results are compared digit for digit).
constexpr double kDegreesToRadians = 0.0174532925;
// The sign is negative so that a contact angle above 90 degrees, whose cosine is negative, gives a
// positive factor.
constexpr double kWashburnConstant = -5801.52;
// Version 1 records hold the description in a fixed narrow field.
constexpr int kLegacyDescriptionBytes = 41;

constexpr int kFactoryPrecedence = 2;

// Follows the active unit of the pore size family: code 2 gives the word for diameter, any other
// code the one for radius. It is lower-cased because it stands inside a caption.
CStr PoreDimensionWord() {
    const short code = CBaseUnits::Instance().GetActiveUnit(CircleArea_T::Instance());
    CStr word(code == 2 ? kIdsPoreDiameter : kIdsPoreRadius);
    word.MakeLower();
    return word;
}

} // namespace

// The members are made before Bind, so whatever Bind reaches in this object finds m_mercury and
// m_reverberi in place.
CT2AnalysisCond::CT2AnalysisCond(CCoordSubset* parent) : CCoordSubset(parent) {
    MakeMembers();
    Bind();
}

CT2AnalysisCond::CT2AnalysisCond(Hub* hub, const CFileSpec& spec, int mode)
    : CCoordSubset(hub, spec, mode, 1) {
    MakeMembers();
    Bind();
}

CT2AnalysisCond::CT2AnalysisCond(Hub* hub) : CCoordSubset(hub) {
    MakeMembers();
}

CT2AnalysisCond::~CT2AnalysisCond() = default;

// Each constructor has to call this: GetSize, ReadBody, WriteBody and the report use both pointers
// without testing them.
void CT2AnalysisCond::MakeMembers() {
    m_mercury = std::make_unique<CMercuryProperties>();
    m_reverberi = std::make_unique<CReverberiOptions>();
    // The mercury properties, the evacuation, the pressure table and the Reverberi options hold
    // their defaults from their making: filling their tables a second time was most of the cost of
    // the conditions of every sample opened.
    SetPlainDefaults();
}

// The full reset, for an object that has been in use and whose members may no longer hold what
// they were made with. Clear comes here too.
void CT2AnalysisCond::SetDefaults() {
    if (m_mercury)
        m_mercury->SetDefaults();
    m_evacuation.SetDefaults();
    m_pressureTable.SetDefaults();
    if (m_reverberi)
        m_reverberi->SetDefaults();
    SetPlainDefaults();
}

// A new member that does not set its own defaults when it is made belongs here; both the
// constructors and SetDefaults pass through.
void CT2AnalysisCond::SetPlainDefaults() {
    m_description = CStr(kIdsDefaultCondDescription);
    m_lpEquil.SetDefaults();
    m_hpEquil.SetDefaults();
    m_extraIntervalOn = 0;
    m_extraInterval = UEquilInterval();
    m_reverberiMode = 0;
}

std::size_t CT2AnalysisCond::GetSize() const {
    // Six of the seven added bytes are the three 16-bit values that WriteBody writes itself: the
    // extra interval's switch, its length and the Reverberi mode. A new field in WriteBody has to
    // be counted here too.
    return m_description.GetStreamSize() + m_mercury->GetSize() + m_reverberi->GetSize() +
           m_pressureTable.GetSize() + m_lpEquil.GetSize() + m_hpEquil.GetSize() + m_evacuation.GetSize() + 7;
}

namespace {

// The two legacy scan tables of one run, each behind a byte that carries nothing.
bool ReadLegacyScanPair(std::istream& is, SScanTable& first, SScanTable& second) {
    BYTE ignored = 0;
    return NStream::Read(is, ignored) && ReadScanTable(is, first) && NStream::Read(is, ignored) &&
           ReadScanTable(is, second);
}

} // namespace

// Takes the fields in stored order and lets the record version decide which are there: up to
// version 2 two volumes follow the description, from version 4 the extra interval ends the record,
// and from version 5 the Reverberi part comes after it. The first failed read returns 0 and leaves
// the members read so far changed.
WORD CT2AnalysisCond::ReadBody(std::istream& is) {
    const BYTE version = GetVersionByte();
    if (version == 1)
        m_description.ReadNarrow(is, kLegacyDescriptionBytes);
    else
        m_description.Read(is);
    // Neither way of reading the description has its result looked at, so the stream state is
    // tested for both.
    if (!is)
        return 0;
    // These volumes come before the pressure table in the record and are held until its rows
    // exist.
    double legacyLPVolume = 0;
    double legacyHPVolume = 0;
    if (version <= 2 && !(NStream::Read(is, legacyLPVolume) && NStream::Read(is, legacyHPVolume)))
        return 0;
    if (m_lpEquil.Read(is) == 0)
        return 0;
    // Whether scan tables follow is decided by the version of the equilibration block, not by that
    // of this record. The pair after the low-pressure block is read to bring the stream past it;
    // only the high-pressure pair is applied below.
    const bool legacyScans = m_lpEquil.GetVersionByte() == 2;
    SScanTable lpPressureScan, lpIntrusionScan, hpPressureScan, hpIntrusionScan;
    if (legacyScans && !ReadLegacyScanPair(is, lpPressureScan, lpIntrusionScan))
        return 0;
    if (m_hpEquil.Read(is) == 0)
        return 0;
    if (legacyScans && !ReadLegacyScanPair(is, hpPressureScan, hpIntrusionScan))
        return 0;
    if (m_evacuation.Read(is) == 0 || m_mercury->Read(is) == 0 || m_pressureTable.Read(is) == 0)
        return 0;
    // Old records had one volume for each run, which now goes to every row of that run. With five
    // rows and last = 2, rows 0 to 2 get the low-pressure volume and rows 3 and 4 the
    // high-pressure one.
    if (version <= 2) {
        const WORD last = m_pressureTable.GetLastLPRow();
        for (WORD i = 0; i < m_pressureTable.GetCount(); ++i)
            m_pressureTable[i].m_specificIntVol.SetValue(i <= last ? legacyLPVolume : legacyHPVolume);
    }
    // This has to wait for both the table's rows and the modes in m_hpEquil.
    if (legacyScans)
        m_pressureTable.ApplyLegacyScanTables(hpPressureScan, hpIntrusionScan,
                                              m_hpEquil.GetHighPressureMode(), m_hpEquil.GetScanMode());
    // Reset before the version test, so that an older record read into a used object does not keep
    // the previous interval. The Reverberi settings below are reset for the same reason.
    m_extraIntervalOn = 0;
    m_extraInterval = UEquilInterval();
    if (version >= 4) {
        unsigned short interval = 0;
        if (!NStream::Read(is, m_extraIntervalOn) || !NStream::Read(is, interval))
            return 0;
        m_extraInterval.SetValue(interval);
    }
    m_reverberiMode = 0;
    m_reverberi->SetDefaults();
    if (version >= 5 && !(NStream::Read(is, m_reverberiMode) && m_reverberi->Read(is) != 0))
        return 0;
    return 1;
}

// Writes the layout that ReadBody expects from version 5, without the old volumes and scan tables.
// The order of the fields must match ReadBody exactly, and a change to it needs a new version
// number.
WORD CT2AnalysisCond::WriteBody(std::ostream& os) {
    if (!m_description.Write(os))
        return 0;
    if (m_lpEquil.Write(os) == 0 || m_hpEquil.Write(os) == 0 || m_evacuation.Write(os) == 0 ||
        m_mercury->Write(os) == 0 || m_pressureTable.Write(os) == 0)
        return 0;
    NStream::Write(os, m_extraIntervalOn);
    NStream::Write(os, m_extraInterval.GetValue());
    NStream::Write(os, m_reverberiMode);
    if (m_reverberi->Write(os) == 0)
        return 0;
    // The results of the plain writes above are not looked at one by one; the stream keeps a
    // failure and it shows here.
    return os ? 1 : 0;
}

// The commit stands to the left of the && and so runs whatever the subset write returned; the
// result is true only when both succeeded.
bool CT2AnalysisCond::WriteSubset(CSubsetFile* file) {
    const bool written = CCoordSubset::WriteSubset(file);
    // Conditions inside a document leave the file's attributes to the document.
    if (GetParent() != nullptr || file == nullptr)
        return written;
    // A file that did not commit was not written, whatever the subset said.
    return CommitStandAloneAttributes(*file, kAnalysisCondFileType, CStr(u"AnlCond"), m_description) &&
           written;
}

bool CT2AnalysisCond::GetLPPointList(std::vector<SLPPoint>& out) const {
    return m_pressureTable.BuildLPPointList(out);
}

// With continueFrom left at 0 the list starts at the table's low-pressure end, because 0 is not
// above any starting pressure there.
bool CT2AnalysisCond::GetHPPointList(std::vector<SHPPoint>& out, double continueFrom) const {
    return m_pressureTable.BuildHPPointList(out, Scanning(), IntrusionScan(), 0, continueFrom);
}

bool CT2AnalysisCond::GetHPLoopPointList(std::vector<SHPPoint>& out) const {
    // The loops follow the three rows of the first Reverberi run.
    return m_pressureTable.BuildHPPointList(out, Scanning(), IntrusionScan(), 3);
}

// The faults are added to what the vector already holds, so a caller can gather both runs in one
// list; the result depends only on those added by this call.
bool CT2AnalysisCond::IsPressureTableValid(bool highPressure,
                                           std::vector<SPressureTableFault>& faults) const {
    const std::size_t before = faults.size();
    const DFillPressure& fill = m_pressureTable.GetFillPressure();
    DT2Pressure limit;
    limit.SetValue(CT2PressureTable::kLowPressureLimit);
    const WORD last = m_pressureTable.GetLastLPRow();
    const WORD count = m_pressureTable.GetCount();
    // The rows each run walks, as its point list does.
    const std::uint32_t first = highPressure ? std::uint32_t{last} + 1 : 0;
    // With five rows and last = 2, the low-pressure run checks rows 0 to 2 and the high-pressure
    // run rows 3 and 4. The minimum keeps an empty table, where last + 1 is 1, from being walked.
    const std::uint32_t end = highPressure ? count : std::min<std::uint32_t>(std::uint32_t{last} + 1, count);
    if (highPressure && first >= count)
        faults.push_back({SPressureTableFault::NoHighPressureRows, last,
                          m_pressureTable.GetRow(last).m_pressure.GetValue()});
    for (std::uint32_t i = first; i < end; ++i) {
        const WORD row = static_cast<WORD>(i);
        const DT2Pressure& pressure = m_pressureTable.GetRow(row).m_pressure;
        // The fill pressure is tested first and the limit only after it, so a row is reported at
        // most once.
        if (!CT2PressureTable::PressureNotAbove(fill.GetValue(), pressure.GetValue()))
            faults.push_back({SPressureTableFault::BelowFillPressure, row, pressure.GetValue()});
        else if (!highPressure && !NotGreaterAsDisplayed<double>(pressure, limit))
            faults.push_back({SPressureTableFault::AboveLowPressureLimit, row, pressure.GetValue()});
    }
    return faults.size() == before;
}

// The second Reverberi count serves as the points per decade of the single row.
void CT2AnalysisCond::SetSingleScanTable(const DT2Pressure& pressure) {
    m_pressureTable.SetSingleScanTable(pressure, m_reverberi->m_secondCount.GetValue());
}

bool CT2AnalysisCond::RefineReverberiTable(const std::vector<double>& pressures,
                                           const std::vector<double>& volumes, std::size_t runEnd) {
    // Four rows are what SetReverberiScanTable leaves: the base row and the three turning points.
    // A table of another length is left alone, without a notice.
    if (m_reverberiMode == 0 || m_pressureTable.GetCount() != 4)
        return false;
    // Cleared before the outcome is known, so the refinement is tried once for a table and later
    // calls return false at once.
    m_reverberiMode = 0;
    const bool refined =
        m_pressureTable.RefineReverberiTable(pressures, volumes, runEnd, m_reverberi->m_firstCount.GetValue(),
                                             m_reverberi->m_secondCount.GetValue());
    if (!refined)
        PostUserNotice(CStr(kIdsRefineSkipped));
    return refined;
}

// The whole pressure table is compared, so a difference in a high-pressure row also makes the
// low-pressure conditions differ. The description and the mercury are left out.
bool CT2AnalysisCond::SameLPConditions(const CT2AnalysisCond& other) const {
    return m_lpEquil.IsEqual(other.m_lpEquil) && m_evacuation == other.m_evacuation &&
           m_pressureTable.Equals(other.m_pressureTable);
}

bool CT2AnalysisCond::SameHPConditions(const CT2AnalysisCond& other) const {
    if (!m_hpEquil.IsEqual(other.m_hpEquil) || !m_pressureTable.Equals(other.m_pressureTable))
        return false;
    // The switch counts as on for any value but 0, so 1 and 2 are equal here. The interval itself
    // matters only when both are on, and is compared as its edit text.
    if ((m_extraIntervalOn != 0) != (other.m_extraIntervalOn != 0))
        return false;
    return m_extraIntervalOn == 0 || SameEditText(m_extraInterval, other.m_extraInterval);
}

DHGPoreSize CT2AnalysisCond::GetReverberiMinPoreSize() const {
    return m_reverberi ? m_reverberi->GetMinPoreSize() : DHGPoreSize();
}

DHGPoreSize CT2AnalysisCond::GetReverberiMaxPoreSize() const {
    return m_reverberi ? m_reverberi->GetMaxPoreSize() : DHGPoreSize();
}

// The numerator of the Washburn relation: divided by a pore size it gives a pressure. An angle of
// 130 degrees and a surface tension of 1 give about -0.6428 * -5801.52 = 3729.
double CT2AnalysisCond::GetWashburnFactor(bool firstAngle) const {
    const double angle = (firstAngle ? m_mercury->m_advancingAngle : m_mercury->m_recedingAngle).GetValue();
    return std::cos(angle * kDegreesToRadians) * (m_mercury->m_surfaceTension.GetValue() * kWashburnConstant);
}

DT2Pressure CT2AnalysisCond::PoreSizeToPressure(const DHGPoreSize& poreSize, bool firstAngle) const {
    DT2Pressure pressure;
    // A size that shows as zero in an edit field is treated as zero. It gets the highest pressure
    // the formatter allows instead of a division by zero or by a tiny remainder.
    if (poreSize.FormatForEdit() == poreSize.GetFormatter().FormatEdit(0.0) || poreSize.GetValue() == 0) {
        pressure.SetValue(DT2Pressure::Formatter().GetMaximum());
        return pressure;
    }
    pressure.SetValue(GetWashburnFactor(firstAngle) / poreSize.GetValue());
    return pressure;
}

// Each table is built to follow last and then becomes last itself, which sets the order in the
// report. The return value is the final item, for the caller to continue from.
CReportDataItemBase* CT2AnalysisCond::AppendReportText(CReportTypeData* reportType, CReportModel* model,
                                                       const SCondReportOptions& options,
                                                       CReportDataItemBase* previous) const {
    CReportDataItemBase* last = previous;
    {
        CSummaryTableBuilder table(reportType, last, CStr(), 75, 775, model);
        table.AddRowId(kIdsCondDescription, m_description);
        last = table.GetTable();
    }
    last = m_mercury->AppendReportText(reportType, model, last);
    last = m_evacuation.AppendReportText(reportType, model, last);
    {
        CSummaryTableBuilder table(reportType, last, CStr(kIdsLowPressureTitle), 75, 775, model);
        AddReportValueLine(table, CStr(kIdsFillPressure), m_pressureTable.GetFillPressure());
        // The argument false limits the search to the low-pressure rows. The line is left out when
        // none of them sets a volume.
        const DSpecificIntVol maxVolume = m_pressureTable.GetMaxSpecificIntVol(false);
        if (maxVolume.GetValue() > 0)
            AddReportValueLine(table, CStr(kIdsLPMaxIntVol), maxVolume);
        m_lpEquil.AppendReportText(table);
        last = table.GetTable();
    }
    {
        CSummaryTableBuilder table(reportType, last, CStr(kIdsHighPressureTitle), 75, 775, model);
        m_hpEquil.AppendReportText(table);
        if (m_extraIntervalOn != 0)
            AddReportValueLine(table, CStr(kIdsExtraInterval), m_extraInterval);
        else
            table.AddRowIds(kIdsExtraInterval, kIdsNo);
        last = table.GetTable();
    }
    {
        CSummaryTableBuilder table(reportType, last, CStr(kIdsReverberiTitle), 75, 775, model);
        table.AddYesNoRowId(kIdsReverberiMode, m_reverberiMode != 0);
        // When the mode is off, the table consists of the yes/no row alone.
        if (m_reverberiMode != 0) {
            const CStr word = PoreDimensionWord();
            AddReportValueLine(table, CStr(FormatFromResource(kIdsReverberiMinSize) % word),
                               m_reverberi->m_minPoreSize);
            AddReportValueLine(table, CStr(FormatFromResource(kIdsReverberiMaxSize) % word),
                               m_reverberi->m_maxPoreSize);
            table.AddRowId(kIdsReverberiFirstCount, m_reverberi->m_firstCount.FormatForDisplay().Trim());
            table.AddRowId(kIdsReverberiSecondCount, m_reverberi->m_secondCount.FormatForDisplay().Trim());
        }
        last = table.GetTable();
    }
    if (options.pressureTable)
        last = m_pressureTable.AppendReportItems(reportType, model, last);
    return last;
}

std::unique_ptr<CCoordSubset> CreateT2AnalysisCondDocument(const CFileSpec& spec, int mode) {
    CFileManager* catalogue = GetFileCatalogue();
    // Without a catalogue there is nothing to attach the document to, and the caller gets a null
    // pointer.
    if (catalogue == nullptr)
        return nullptr;
    return std::make_unique<CT2AnalysisCond>(catalogue, spec, mode);
}

bool RegisterT2AnalysisCondFactory() {
    return RegisterCoordSubsetFactory(kAnalysisCondFileType, CreateT2AnalysisCondDocument,
                                      kFactoryPrecedence);
}

// ---------------------------------------------------------------------------------------------
// Editors

bool CT2AnalysisCond::OpenEditor(HWND parent) {
    // A parent that is not a CContainer becomes null in the cast, and CreateEditors then returns
    // false.
    return CreateEditors(dynamic_cast<CContainer*>(parent));
}

bool CT2AnalysisCond::CreateEditors(CContainer* container) {
    // The template is measured first, so no editor is made when it cannot be found.
    if (!container || !MeasureDialogTemplate(CAnlCondEditor::kTemplate).ok)
        return false;
    new CAnlCondEditor(CAnlCondEditor::kTemplate, this, container);
    return true;
}

CReportDataItemBase* CT2AnalysisCond::AppendExportReportText(CReportTypeData* reportType, CReportModel* model,
                                                             const CExportOptions& options,
                                                             CReportDataItemBase* previous) const {
    // Returning previous unchanged lets the caller chain its next item as if this one had not been
    // asked for.
    if (!options.settings)
        return previous;
    SCondReportOptions conditions;
    conditions.pressureTable = options.settingsDetail != 0;
    return AppendReportText(reportType, model, conditions, previous);
}
