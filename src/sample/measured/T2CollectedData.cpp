/*
 * Keeps, stores, fills and reports the measurements of one porosimetry sample. The penetrometer
 * object is made in the constructor and read from the file ahead of the points, because reading
 * the table and working out its pressures and volumes need it. Reading and writing must agree on
 * the order of the fields, and older layouts are told apart by the version byte. File status
 * decides how copies sharing a file stay in step: a run's copy writes and sends a notice through
 * the hub, while an exclusive or full-write copy reloads on that notice and again before its own
 * save.
 */
#include "sample/measured/T2CollectedData.h"

#include "core/catalogue/BaseRequest.h"
#include "core/catalogue/FileSubsystem.h"
#include "core/catalogue/Hub.h"
#include "core/data/ByteStream.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/SubsetFile.h"
#include "core/storage/SubsetOptions.h"
#include "core/units/UnitFamilies.h"
#include "forms/files/FileSelector.h"
#include "forms/files/FileTypeTable.h"
#include "platform/runtime/RegularFile.h"
#include "platform/window/Clipboard.h"
#include "reportsys/build/ColumnTableBuilder.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/TableColumnInfo.h"
#include "sample/measured/CollDataView.h"
#include "sample/measured/MeasuredStrings.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "sample/measured/TextPointImporter.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <istream>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

namespace {

// Versions 1 and 2 stored each serial as narrow text in a field of this size; changing it would
// shift the fields read after it.
constexpr int kLegacySerialBytes = 32;
constexpr double kSinglePointPressure = 0.1;
const WCHAR* const kFamilyWithoutTemperature = u"T3XX";
constexpr int kImportFileRecord = 1;
constexpr UINT kImportFileCaption = 2851;

// The buffer bounds the text at 63 characters, and snprintf cuts off what goes beyond. With "%.8f"
// a value of 0.1 comes out as 0.10000000.
CStr FormatPointValue(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    CStr text;
    text = buffer;
    return text;
}

// The point table writes each volume as the penetrometer gives it, in millilitres, whatever volume
// unit the reports show: its head names that unit.
CStr MillilitreLabel() {
    constexpr short kMillilitres = 66;
    CStr label;
    Intrusion_T::Instance().GetUnitLabel(label, kMillilitres, 1);
    return label;
}

// The points hold pressures in psia whatever pressure unit the user shows elsewhere, so their
// columns are headed with the unit of the numbers below them.
CStr PsiaLabel() {
    constexpr short kPsia = 12;
    CStr label;
    Pressure_T::Instance().GetUnitLabel(label, kPsia, 1);
    return label;
}

CStr PortText(WORD port) {
    CStr text;
    text = std::to_string(port);
    return text;
}

} // namespace

// The penetrometer must exist before the object is bound to a file, since later reads, writes and
// FollowLetGo use it without a null check. Without a subset file the object stays unbound and
// works in memory.
CT2CollectedData::CT2CollectedData(CCoordSubset* parent) : CollectedDataBase(parent) {
    m_lpStart.Clear();
    m_lpEnd.Clear();
    m_hpStart.Clear();
    m_hpEnd.Clear();
    m_penetrometer = std::make_shared<CT2PenetrometerProp>(this);
    if (GetSubsetFile() != nullptr) {
        Bind();
        CheckWriteAccess();
    }
}

// The view is told from the destructor body, while the members are still alive, so it can drop its
// pointer to these data.
CT2CollectedData::~CT2CollectedData() {
    if (m_observer)
        m_observer->OnCollectedDataDeleted(*this);
}

void CT2CollectedData::SetDefaults() {
    if (m_penetrometer)
        m_penetrometer->SetDefaults();
    ClearMeasurements();
}

void CT2CollectedData::ClearMeasurements() {
    SetHeaderDefaults();
    m_lpSerial.Empty();
    m_hpSerial.Empty();
    m_lpPort = 0;
    m_hpPort = 0;
    m_lpPointCount = 0;
    m_lpStart.Clear();
    m_lpEnd.Clear();
    m_hpStart.Clear();
    m_hpEnd.Clear();
    m_points.Clear();
}

// The serials and the point table vary in length and report their own sizes. The sum has to stay
// in step with what WriteBody puts out, so a field added there changes it too.
std::size_t CT2CollectedData::GetSize() const {
    return GetHeaderSize() + m_lpSerial.GetStreamSize() + m_hpSerial.GetStreamSize() +
           static_cast<std::size_t>(m_points.GetStreamSize()) + 90;
}

// The family name may stand in either of two attributes, and a match in one is enough. Data
// without a file count as not of this family.
bool CT2CollectedData::IsOfFamilyWithoutTemperature() const {
    const CSubsetFile* file = GetSubsetFile();
    if (file == nullptr)
        return false;
    return file->GetAttribute(8) == kFamilyWithoutTemperature ||
           file->GetAttribute(0) == kFamilyWithoutTemperature;
}

// Layout by version: 1 has narrow serials and no low-pressure count, 2 adds the count, 3 changes
// the serials to their own stream form, 4 adds the temperature. Each test is "from this version
// on", so a version 3 table takes the count and the new serials but no temperature.
WORD CT2CollectedData::ReadBody(std::istream& is) {
    const BYTE version = GetVersionByte();
    if (!ReadHeader(is))
        return 0;
    if (version >= 3) {
        m_lpSerial.Read(is);
        m_hpSerial.Read(is);
    } else {
        m_lpSerial.ReadNarrow(is, kLegacySerialBytes);
        m_hpSerial.ReadNarrow(is, kLegacySerialBytes);
    }
    NStream::Read(is, m_lpPort);
    NStream::Read(is, m_hpPort);
    // Zero stands for "not known" in a version 1 table, and the report then marks no row as the
    // low-pressure end.
    m_lpPointCount = 0;
    if (version >= 2)
        NStream::Read(is, m_lpPointCount);
    m_lpStart.Read(is);
    m_lpEnd.Read(is);
    m_hpStart.Read(is);
    m_hpEnd.Read(is);
    // The reads above are not tested one by one: a failed stream stays failed, so one test here
    // covers them before the points are read.
    if (!is || !m_points.Read(is, *m_penetrometer))
        return 0;
    // Reset before the version test, so that an older table read into a used object does not keep
    // the temperature of the previous one.
    m_temperatureRecorded = 0;
    m_temperature = DHGTemperature();
    if (version >= 4) {
        double temperature = 0;
        if (!NStream::Read(is, m_temperatureRecorded) || !NStream::Read(is, temperature))
            return 0;
        m_temperature.SetValue(temperature);
        // The number has been read to keep the stream in place, but for this family it does not
        // count as recorded.
        if (IsOfFamilyWithoutTemperature())
            m_temperatureRecorded = 0;
    }
    return 1;
}

// Writes the version 4 layout, field by field in the order ReadBody takes it. A change here needs
// a higher GetVersion and a matching branch in ReadBody, or stored files are misread.
WORD CT2CollectedData::WriteBody(std::ostream& os) {
    WriteHeader(os);
    m_lpSerial.Write(os);
    m_hpSerial.Write(os);
    NStream::Write(os, m_lpPort);
    NStream::Write(os, m_hpPort);
    NStream::Write(os, m_lpPointCount);
    m_lpStart.Write(os);
    m_lpEnd.Write(os);
    m_hpStart.Write(os);
    m_hpEnd.Write(os);
    m_points.Write(os);
    NStream::Write(os, m_temperatureRecorded);
    NStream::Write(os, m_temperature.GetValue());
    return os ? 1 : 0;
}

// The order matters: ReadBody hands the penetrometer to the point table, so its values must be
// loaded first. Both reads are carried out even when the first fails.
bool CT2CollectedData::ReadSubset(CSubsetFile* file) {
    const bool penetrometer = m_penetrometer->ReadSubset(file);
    const bool own = CollectedDataBase::ReadSubset(file);
    return penetrometer && own;
}

// The results are held in two variables so that a failed penetrometer write does not keep the
// points from being written.
bool CT2CollectedData::WriteSubset(CSubsetFile* file) {
    const bool penetrometer = m_penetrometer->WriteSubset(file);
    const bool own = CollectedDataBase::WriteSubset(file);
    return penetrometer && own;
}

bool CT2CollectedData::ReloadFromFile(CSubsetFile* file) {
    if (file == nullptr)
        return false;
    // Names the base class on purpose: going through this class's ReadSubset would read the
    // penetrometer again as well and replace the values held in memory.
    return CCoordSubset::ReadSubset(file);
}

void CT2CollectedData::FollowLetGo(CSubsetFile* file) {
    m_penetrometer->FollowLetGo(file);
    CollectedDataBase::FollowLetGo(file);
}

// Acts on a write notice for this very subset, and just in copies with exclusive or full write
// status. The answer goes out under a different event kind, which the test here ignores, so copies
// do not keep answering one another.
void CT2CollectedData::OnNotify(const CHubKey& key, CBaseRequest& event) {
    const int status = GetFileStatus();
    if (event.GetKind() != kCollectedWriteAccess || !IsOwnSubsetKey(key) ||
        (status != HUB_EXCLUSIVE && status != kFullWriteStatus))
        return;
    ReloadFromFile(GetSubsetFile());
    CBaseRequest reloaded(kCollectedReloaded, 0, 0);
    if (Hub* hub = GetHub())
        hub->Notify(this, key, reloaded);
}

bool CT2CollectedData::SaveToFile() {
    CSubsetFile* file = GetSubsetFile();
    if (file == nullptr)
        return false;
    const int status = GetFileStatus();
    if (status == HUB_EXCLUSIVE || status == kFullWriteStatus) {
        // The run may have saved points since this copy last read the file; writing without this
        // reload would put the older table back over them.
        ReloadFromFile(file);
        return CCoordSubset::WriteSubset(file);
    }
    // From here on a run's copy is the one allowed to write, and its WriteSubset stores the
    // penetrometer along with the points. With other statuses nothing is written.
    if (status != kRunWriteStatus)
        return false;
    const bool written = WriteSubset(file);
    // Sent after a successful write, because the receivers answer by reading the file.
    if (written)
        TellOthersWritten();
    return written;
}

void CT2CollectedData::TellOthersWritten() {
    Hub* hub = GetHub();
    if (hub == nullptr || GetSubsetKey().IsEmpty())
        return;
    CBaseRequest notice(kCollectedWriteAccess, 0, 0);
    hub->Notify(this, GetSubsetKey(), notice);
}

// Value and flag change together; when the file lacks the option, both stay as they were.
void CT2CollectedData::SetMercuryTemperature(const DHGTemperature& temperature) {
    if (!GetFileContext().GetFlag(kTemperatureOption))
        return;
    m_temperature = temperature;
    m_temperatureRecorded = 1;
}

// The sign of the pressure carries the exclusion: -30 is added as an excluded point at 30, while
// 30 or 0 is added as a normal one. The head-correction flag is passed on for normal points alone.
bool CT2CollectedData::AddRunPoint(double pressure, double reading, std::uint32_t elapsedMs,
                                   bool headCorrected) {
    // The index one past the last point, so the new point is appended.
    const WORD end = m_points.GetPointCount();
    const bool added = pressure < 0 ? m_points.AddExcludedPoint(end, -pressure, reading, elapsedMs)
                                    : m_points.AddPoint(end, pressure, reading, elapsedMs, headCorrected);
    // The flag keeps a run that goes on offering points to a full table from posting the message
    // again and again.
    if (!added && !m_limitReported) {
        m_limitReported = true;
        PostUserMessage(CStr(FormatFromResource(kIdsPointLimitReached) % GetFileSpec().GetDisplayPath() %
                             static_cast<int>(CIntrusionData::kMaxPoints)));
    }
    return added;
}

void CT2CollectedData::NotifyObserver() {
    if (m_observer)
        m_observer->OnCollectedDataChanged(*this);
}

void CT2CollectedData::ResetToSinglePoint() {
    m_points.Clear();
    m_points.AddPoint(0, kSinglePointPressure, 0.0, 0, false);
    // The sets are derived from the points, so they are rebuilt once the table's content has been
    // replaced.
    m_points.RebuildSetsByDirection(*m_penetrometer);
}

// ---------------------------------------------------------------------------------------------
// Text import

bool CT2CollectedData::ImportPoints(bool fromClipboard) {
    if (!m_penetrometer)
        return false;
    CTextPointImporter importer(*m_penetrometer);
    CStr source;
    std::unique_ptr<std::istream> text;
    int code = 0;
    CStr error;
    if (fromClipboard) {
        const CStr clip(NPlatform::GetClipboardText());
        source = CStr(kIdsClipboardSource);
        // With an empty clipboard no stream is made, the import below is skipped, and this code
        // leads to the failure message.
        if (clip.IsEmpty())
            code = kImportNoClipboardText;
        else
            text = std::make_unique<std::istringstream>(std::string(clip.GetNarrow()), std::ios::binary);
    } else {
        const FileTypeRecord* base = FindFileTypeRecord(kImportFileRecord);
        if (base == nullptr)
            return false;
        // A copy, so that the title and selection settings changed below do not alter the shared
        // file type table.
        FileTypeRecord record = *base;
        record.title = CStr(kImportFileCaption);
        record.multiSelect = 0;
        record.mustExist = 1;
        CFileSubsystem* files = GetFileSubsystem();
        // The selector information may be missing; the selector then starts with an empty folder.
        CFileSelectorInfo* info = files ? &files->FindSelectorInfo(kImportFileRecord) : nullptr;
        const CStr start = info ? info->GetFolder() : CStr();
        CFileSelector selector(record, start, info, 0, CStr());
        selector.AddFileTypeByMask(CStr(u"*.TXT"));
        // A cancelled selector imported nothing: the sample stays as it was, unmodified.
        if (!selector.Run())
            return false;
        source = selector.GetSelectedPath();
        int openError = 0;
        std::unique_ptr<std::iostream> file =
            NPlatform::OpenRegularFile(CFileSpec(source).GetLocalPath(), false, openError);
        if (!file) {
            PostFileErrorMessage(openError, source);
            return false;
        }
        text = std::move(file);
    }
    if (text)
        code = importer.Import(*text, m_points, error);
    // Error text alone is enough for a message, even when the importer reports that it is done.
    if (code != kImportDone || !error.IsEmpty())
        PostUserMessage(CStr(FormatFromText(u"%1% %2% \n\n%3%") % CStr(kIdsImportFailed) % source % error));
    // Answers for the table and not for the import: what matters is whether it holds points now,
    // whatever code came back.
    return m_points.GetPointCount() > 0;
}

// ---------------------------------------------------------------------------------------------
// Report

CReportTypeData* CT2CollectedData::WriteTabularText(CReportTypeData* reportType, CReportModel* model,
                                                    const SCollectedTextOptions& options) {
    // The report needs a parent of the sample document type that also answers ISampleRunFacts, a
    // status other than "no data" and at least one point. Otherwise the report type goes back
    // untouched.
    const CCoordSubset* parent = GetParent();
    const auto* sample = dynamic_cast<const ISampleRunFacts*>(parent);
    if (parent == nullptr || !parent->IsSubsetType(kSampleDocumentType) || sample == nullptr ||
        sample->GetSampleStatus() == kStatusNoData || m_points.GetPointCount() == 0)
        return reportType;
    CReportDataItemBase* last = nullptr;
    // Serials, ports and times exist for measured samples, so other kinds of data entry get no run
    // summary.
    const bool summary = sample->GetDataEntryChoice() == 0;
    if (summary) {
        CSummaryTableBuilder table(reportType, nullptr, CStr(kIdsCollectedTitle), 75, 775, model);
        if (!m_lpSerial.IsEmpty()) {
            table.AddRowId(kIdsLPSerial, m_lpSerial);
            table.AddRowId(kIdsLPSerial + 1, PortText(m_lpPort));
            table.AddRowId(kIdsLPSerial + 2, m_lpStart.FormatDateTime());
            table.AddRowId(kIdsLPSerial + 3, m_lpEnd.FormatDateTime());
            table.AddBlankRow();
        }
        // The status alone is enough here, so a high-pressure run without a serial still gets its
        // rows.
        if (sample->GetSampleStatus() == kStatusHighPressureData || !m_hpSerial.IsEmpty()) {
            table.AddRowId(kIdsHPSerial, m_hpSerial);
            table.AddRowId(kIdsHPSerial + 1, PortText(m_hpPort));
            table.AddRowId(kIdsHPSerial + 2, m_hpStart.FormatDateTime());
            table.AddRowId(kIdsHPSerial + 3, m_hpEnd.FormatDateTime());
            table.AddBlankRow();
        }
        // Handed to the column table's builder below; it stays null when there was no summary.
        last = table.GetTable();
    }
    if (!options.pointTable && !options.rawTable)
        return reportType;
    const WORD columns = options.pointTable && options.rawTable ? 6 : 3;
    CColumnTableBuilder table(reportType, last, CStr(summary ? kIdsCollectedTitle : kIdsPointTableTitle),
                              columns, 75, 775, model);
    const CStr pressureUnit = PsiaLabel();
    // With both tables the columns are 0 pressure, 1 volume, 2 to 4 raw values and 5 mark. The
    // point table alone has its mark in column 2; the raw table alone starts at 0 and has no mark,
    // shown by -1.
    const int rawFirst = options.pointTable ? 2 : 0;
    const int markColumn = options.pointTable ? (options.rawTable ? 5 : 2) : -1;
    std::vector<std::pair<int, CStr>> heads;
    if (options.pointTable) {
        heads.emplace_back(0, CStr(CStr(kIdsPressureHead), CStr(CStr(u" "), pressureUnit)));
        heads.emplace_back(1, CStr(CStr(kIdsVolumeHead), CStr(CStr(u" "), MillilitreLabel())));
    }
    if (options.rawTable) {
        heads.emplace_back(rawFirst, CStr(CStr(kIdsRawPressureHead), CStr(CStr(u" "), pressureUnit)));
        heads.emplace_back(rawFirst + 1, CStr(FormatFromResource(kIdsReadingHead) % CStr(kIdsPicofarad)));
        heads.emplace_back(rawFirst + 2, CStr(kIdsMinutesHead));
    }
    if (markColumn >= 0)
        heads.emplace_back(markColumn, CStr(kIdsLPEndMark));
    std::sort(heads.begin(), heads.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Three columns take 150 each; six take 700 / 6 = 116 by whole-number division. The last
    // column is given no width of its own.
    const DWORD width = columns < 4 ? 150 : 700 / columns;
    for (std::size_t c = 0; c < heads.size(); ++c) {
        STableColumnInfo* info = table.AddCell(heads[c].first, heads[c].second);
        if (info != nullptr && c + 1 < heads.size())
            info->displayWidth = width;
    }
    const CT2PenetrometerProp& pen = *m_penetrometer;
    for (WORD i = 0; i < m_points.GetPointCount(); ++i) {
        // The index is below the point count, so GetPoint cannot answer null here.
        const SIntrusionPoint& point = *m_points.GetPoint(i);
        if (options.pointTable) {
            table.AddText(0, FormatPointValue("%.8f", m_points.GetPressure(i, pen)));
            table.AddText(1, FormatPointValue("%.8f", m_points.GetVolume(i, pen)));
            CStr mark(u" ");
            // The count is one more than the index of the last low-pressure point: a count of 20
            // marks row 19. A row has room for one mark, and this one goes before the test on the
            // sign.
            if (m_lpPointCount != 0 && i + 1u == m_lpPointCount)
                mark = CStr(kIdsLPEndMark);
            else if (point.pressure < 0)
                mark = CStr(kIdsExcludedMark);
            table.AddText(markColumn, mark);
        }
        if (options.rawTable) {
            // The stored values as they are, while the point table above shows pressure and volume
            // worked out with the penetrometer.
            table.AddText(rawFirst, FormatPointValue("%.8f", point.pressure));
            table.AddText(rawFirst + 1, FormatPointValue("%.8f", point.reading));
            table.AddText(rawFirst + 2, FormatPointValue("%.2f", point.minutes));
        }
    }
    return reportType;
}
