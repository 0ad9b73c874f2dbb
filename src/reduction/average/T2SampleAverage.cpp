#include "reduction/average/T2SampleAverage.h"

#include "core/catalogue/FileManager.h"
#include "core/catalogue/FileSubsystem.h"
#include "core/catalogue/SubsetFactory.h"
#include "core/numeric/RunningStats.h"
#include "core/runtime/UserMessage.h"
#include "forms/editors/Container.h"
#include "forms/fields/MMButtonField.h"
#include "forms/fields/MMTextEditField.h"
#include "forms/files/FileSelector.h"
#include "forms/files/FileTypeTable.h"
#include "forms/views/EventServer.h"
#include "reduction/prepared/SamplePreparedData.h"
#include "reduction/prepared/T2PreparedData.h"
#include "sample/document/T2Sample.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/measured/T2CollectedData.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "sample/report/T2ReportOptions.h"
#include "sample/report/T2ReportParams.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cmath>

namespace {

constexpr WORD kSampleType = 625;
constexpr int kOpenMode = 4;
constexpr int kSampleRecord = 3;
constexpr int kDataSelectorInfo = 1;
// Analysed samples only: entered data, low- or high-pressure data.
constexpr int kAnalysedStatusMask = 54;
constexpr int kCompactPathChars = 54;
constexpr int kPressureColumn = 0;
constexpr int kVolumeColumn = 1;
constexpr int kMinutesColumn = 26;
constexpr double kMillisecondsPerMinute = 60000.0;
constexpr const WCHAR* kSampleMask = u"*.SMP";
// The texts of the blank correction types, each followed by the same with the compressibility
// correction, as the report header names them.
constexpr UINT kIdsBlankRunText = 19926;
constexpr UINT kIdsCalculatedText = 19928;
constexpr UINT kIdsNoBlankText = 19930;

CSampleBase* DefaultSample() {
    CFileSubsystem* files = GetFileSubsystem();
    return files ? dynamic_cast<CSampleBase*>(files->GetDefaultObject(kSampleType)) : nullptr;
}

CStr DataFolder() {
    CFileSubsystem* files = GetFileSubsystem();
    return files ? files->FindSelectorInfo(kDataSelectorInfo).GetFolder() : CStr();
}

bool Between(double value, double a, double b) {
    return value >= std::min(a, b) && value <= std::max(a, b);
}

// The corrections the reduction of a source applied to its volumes.
CStr CorrectionsText(const CT2PreparedData& prepared) {
    const CT2PenetrometerProp* pen = prepared.GetPenetrometerProp();
    const WORD kind = pen != nullptr ? pen->m_correctionType : static_cast<WORD>(CORRECTION_NONE);
    UINT id = kIdsNoBlankText;
    if (kind == CORRECTION_BLANK_RUN)
        id = kIdsBlankRunText;
    else if (kind == CORRECTION_CALCULATED)
        id = kIdsCalculatedText;
    const CT2ReportParams* params = prepared.GetReportParams();
    if (params != nullptr && params->correctCompressibility != 0)
        ++id;
    return CStr(id);
}

} // namespace

CT2SampleAverage::CT2SampleAverage(CWnd* parent)
    : CMMFormDialog(parent ? parent : AfxGetMainWnd(), kTemplateId) {
    for (int row = 0; row < kRows; ++row) {
        auto* text = new CMMTextEditField(kTextControl + row, &m_sourceTexts[row]);
        if (AddField(text))
            m_textFields[row] = text;
        auto* browse = new CMMButtonField(kBrowseControl + row);
        if (AddField(browse))
            m_browseFields[row] = browse;
        if (m_browseFields[row])
            browse->Subscribe(this, &CT2SampleAverage::OnBrowse, FIELD_EVENT_CLICK, 0, 0);
        auto* clear = new CMMButtonField(kClearControl + row);
        if (AddField(clear))
            clear->Subscribe(this, &CT2SampleAverage::OnClear, FIELD_EVENT_CLICK, 0, 0);
    }
}

CT2SampleAverage::~CT2SampleAverage() = default;

bool CT2SampleAverage::RunModal() {
    return DoModal() == IDOK;
}

BOOL CT2SampleAverage::OnInitDialog() {
    const BOOL result = CMMFormDialog::OnInitDialog();
    UpdateOkButton();
    return result;
}

bool CT2SampleAverage::HasSource() const {
    return GetFirstSource() >= 0;
}

int CT2SampleAverage::GetFirstSource() const {
    for (int row = 0; row < kRows; ++row) {
        if (!m_sources[row].IsNull())
            return row;
    }
    return -1;
}

void CT2SampleAverage::SetSource(int row, const CFileSpec& spec) {
    if (row < 0 || row >= kRows)
        return;
    // Other sources may average where these did not.
    m_failed = false;
    m_sources[row] = spec;
    m_sourceTexts[row] = spec.IsNull() ? CStr() : spec.GetCompactPath(kCompactPathChars);
    if (m_textFields[row])
        m_textFields[row]->Refresh();
    UpdateOkButton();
}

void CT2SampleAverage::UpdateOkButton() {
    if (GetSafeHwnd() && GetOkField())
        GetOkField()->Enable(HasSource() && !m_failed);
}

INT CT2SampleAverage::OnBrowse(zEvent* event) {
    const int row = static_cast<int>(event->id) - kBrowseControl;
    const FileTypeRecord* shared = FindFileTypeRecord(kSampleRecord);
    CFileSubsystem* files = GetFileSubsystem();
    if (row < 0 || row >= kRows || !m_browseFields[row] || !shared || !files)
        return 1;
    CMMButtonField* button = m_browseFields[row];
    FileTypeRecord record = *shared;
    record.title = CStr(FormatFromResource(kIdsBrowseTitle));
    CFileSpec initial{CStr(kSampleMask)};
    initial.SetFolder(DataFolder());
    button->Enable(false);
    CFileSelector selector(record, initial.GetPath(), &files->FindSelectorInfo(kDataSelectorInfo),
                           kAnalysedStatusMask, CStr(), this);
    const bool chosen = selector.Run() && !selector.GetChosenPaths().empty();
    button->Enable(true);
    button->SetFocus();
    if (chosen)
        SetSource(row, CFileSpec(selector.GetChosenPaths().front()));
    return 1;
}

INT CT2SampleAverage::OnClear(zEvent* event) {
    SetSource(static_cast<int>(event->id) - kClearControl, CFileSpec());
    return 1;
}

CFileSpec CT2SampleAverage::ChooseTarget() const {
    // This system has no shell location picker: the default data folder, named by the default
    // sample's numbering.
    CFileSpec spec{CStr(kSampleMask)};
    spec.SetFolder(DataFolder());
    OpenSubsetFile(spec, nullptr, nullptr);
    return spec;
}

bool CT2SampleAverage::CanCloseWithOK() {
    // The same sources fail the same way: a Return that reaches the dialog again as the failure's
    // box closes must not start them over, and over.
    if (!CMMFormDialog::CanCloseWithOK() || GetFirstSource() < 0 || m_failed)
        return false;
    const CFileSpec target = ChooseTarget();
    if (CFileManager* catalogue = GetFileCatalogue())
        catalogue->OpenDefaultFile(kSampleType);
    m_made = false;
    const bool closes = MakeAveragedSample(target);
    // The default sample's number is the new sample's once it is made, so the next averaged or new
    // sample gets another one; an attempt that made nothing spends none.
    if (m_made) {
        if (CSampleBase* defaults = DefaultSample())
            defaults->AssignSampleID(true, defaults->GetIdControl().GetIDTemplate());
    }
    if (!closes)
        HoldAfterFailure();
    return closes;
}

void CT2SampleAverage::HoldAfterFailure() {
    m_failed = true;
    UpdateOkButton();
    // The keyboard goes to the sources, not to a button a stray Return would press.
    const int first = GetFirstSource();
    CWnd* row = first >= 0 && m_textFields[first] ? m_textFields[first]->GetControl() : nullptr;
    if (row)
        row->SetFocus();
}

bool CT2SampleAverage::MakeAveragedSample(const CFileSpec& target) {
    const bool existedBefore = target.FileExists();
    // A sample given up leaves no file behind that the operator never saved.
    const auto dropFile = [&target, existedBefore] {
        if (!existedBefore)
            CFileSpec(target).Remove();
    };
    std::unique_ptr<CCoordSubset> created = CreateCoordSubset(kSampleType, target, kOpenMode, true);
    auto* sample = dynamic_cast<CT2Sample*>(created.get());
    if (!sample || !sample->IsBound()) {
        created.reset();
        dropFile();
        PostUserMessage(CStr(FormatFromResource(kIdsNotCreated) % target.GetDisplayPath()));
        return false;
    }
    sample->ImportMethodParts(m_sources[GetFirstSource()]);
    CT2PenetrometerProp* pen = sample->GetPenetrometerProp();
    const double constant = pen ? pen->m_constant.GetValue() : 0.0;
    m_scale = -1000.0 / (constant != 0.0 ? constant : 1.0);
    if (!Average(sample->GetT2CollectedData()->GetIntrusionData())) {
        PostUserMessageId(kIdsNothingAveraged);
        created.reset();
        dropFile();
        return false;
    }
    sample->SetStatus(SAMPLE_HIGH_PRESSURE_DATA);
    TakeMeans(*sample, target);
    TakeSourceCorrections(*sample);
    CContainer* window = sample->OpenEditorFrame();
    if (!window) {
        created.reset();
        dropFile();
        PostUserMessage(CStr(FormatFromResource(kIdsNotCreated) % target.GetDisplayPath()));
        return true;
    }
    window->SetOwnsDataObject(true);
    created.release();
    window->SetUntitled(true);
    m_made = true;
    return true;
}

void CT2SampleAverage::TakeMeans(CT2Sample& sample, const CFileSpec& target) const {
    CT2SampleInfo* info = sample.GetT2SampleInfo();
    CSampleMass& masses = info->GetMasses();
    masses.sampleMass.SetValue(m_means.sampleMass);
    masses.tareMass.SetValue(m_means.tareMass);
    masses.grossMass.SetValue(m_means.grossMass);
    // The mercury mass is the filled assembly less the sample and the empty penetrometer: each of
    // the three must be the mean of its own kind, or the densities come out of mixed masses.
    info->GetAssemblyMass().SetValue(m_means.assemblyMass);
    if (CT2PenetrometerProp* pen = sample.GetPenetrometerProp()) {
        pen->m_assemblyMass.SetValue(m_means.penMass);
        pen->m_penVolume.SetValue(m_means.penVolume);
    }
    // The density of the mercury follows the temperature the sources were measured at; without a
    // recorded one the reduction takes the fixed density, as the sources' did.
    if (m_means.temperatures > 0) {
        DHGTemperature temperature;
        temperature.SetValue(m_means.temperature);
        sample.GetT2CollectedData()->SetMercuryTemperature(temperature);
    }
    // The settings came from the first source, its identity with them: the new sample is the one
    // its own file names.
    info->SetIdentText(1, target.GetName());
}

void CT2SampleAverage::TakeSourceCorrections(CT2Sample& sample) const {
    // The averaged volumes are the sources' corrected ones: a blank or compressibility correction
    // applied again would count the penetrometer's and the sample's compression twice. The
    // settings taken from the first source are turned off, and the notes keep what the sources
    // had, so that every report of the sample says it.
    if (CT2PenetrometerProp* pen = sample.GetPenetrometerProp())
        pen->m_correctionType = CORRECTION_NONE;
    CT2ReportParams& params = sample.GetReportOptions()->GetParams();
    params.correctCompressibility = 0;
    // The sources' reductions already levelled the volumes that ran against the pressure, before
    // their compressibility correction; levelling the means again would undo that correction
    // where it makes the volumes fall.
    params.reductionOptionA = 1;
    CT2SampleInfo* info = sample.GetT2SampleInfo();
    const CStr& notes = info->GetNotes();
    const CStr note = GetSourcesNote();
    info->SetNotes(notes.IsEmpty() ? note : CStr(CStr(note, u"\r\n"), notes));
}

CStr CT2SampleAverage::GetSourcesNote() const {
    CStr names;
    CStr each;
    const CStr* common = nullptr;
    bool same = true;
    for (const SSourceData& data : m_data) {
        if (!data.prepared)
            continue;
        const CStr separator = names.IsEmpty() ? CStr() : CStr(u", ");
        names += CStr(separator, data.name);
        each += CStr(each.IsEmpty() ? CStr() : CStr(u"; "),
                     CStr(FormatFromResource(kIdsAveragedNoteSource) % data.name % data.corrections));
        if (common == nullptr)
            common = &data.corrections;
        else if (*common != data.corrections)
            same = false;
    }
    if (common == nullptr)
        return CStr();
    return CStr(FormatFromResource(kIdsAveragedNote) % names % (same ? *common : each));
}

void CT2SampleAverage::AddToMeans(const CT2PreparedData& prepared) {
    m_means.sampleMass += prepared.GetSampleMass().GetValue();
    m_means.assemblyMass += prepared.GetAssemblyMass().GetValue();
    if (const CT2PenetrometerProp* pen = prepared.GetPenetrometerProp()) {
        m_means.penMass += pen->m_assemblyMass.GetValue();
        m_means.penVolume += pen->m_penVolume.GetValue();
    }
    const CT2Sample* sample = prepared.GetSource().sample;
    if (const CT2SampleInfo* info = sample ? sample->GetT2SampleInfo() : nullptr) {
        m_means.tareMass += info->GetMasses().tareMass.GetValue();
        m_means.grossMass += info->GetMasses().grossMass.GetValue();
    }
    const CT2CollectedData* collected = sample ? sample->GetT2CollectedData() : nullptr;
    if (collected != nullptr && collected->IsTemperatureRecorded()) {
        m_means.temperature += collected->GetMercuryTemperature().GetValue();
        ++m_means.temperatures;
    }
}

bool CT2SampleAverage::PrepareSources() {
    m_reference = -1;
    m_means = SMeans{};
    int usable = 0;
    for (int row = 0; row < kRows; ++row) {
        m_data[row] = SSourceData{};
        if (m_sources[row].IsNull())
            continue;
        std::shared_ptr<CT2PreparedData> prepared(MakePreparedDataFromFile(m_sources[row]));
        if (!prepared)
            continue;
        prepared->Prepare();
        const DWORD state = prepared->GetState();
        if (state != PREPARED_REDUCED_OLD && state != PREPARED_REDUCED)
            continue;
        m_data[row].prepared = prepared;
        m_data[row].mass = prepared->GetSampleMass().GetValue();
        m_data[row].name = m_sources[row].GetFileName();
        m_data[row].corrections = CorrectionsText(*prepared);
        if (m_reference < 0)
            m_reference = row;
        AddToMeans(*prepared);
        ++usable;
    }
    if (usable == 0)
        return false;
    for (double* sum : {&m_means.sampleMass, &m_means.tareMass, &m_means.grossMass, &m_means.assemblyMass,
                        &m_means.penMass, &m_means.penVolume})
        *sum /= usable;
    if (m_means.temperatures > 0)
        m_means.temperature /= m_means.temperatures;
    return true;
}

WORD CT2SampleAverage::GetCommonSetCount() const {
    WORD count = CT2PreparedData::kMaxDataSets;
    for (const SSourceData& data : m_data) {
        if (data.prepared)
            count = std::min(count, data.prepared->GetDataSetCount());
    }
    return count;
}

bool CT2SampleAverage::BuildSetTables(WORD set, SRange& range) {
    const bool rising = set % 2 == 0;
    bool taken = false;
    for (SSourceData& data : m_data) {
        if (!data.prepared)
            continue;
        const WORD points = data.prepared->GetPointCount(set);
        // A source without points in the set leaves the set without a range every source covers.
        if (points == 0)
            return false;
        CNumArray pressure(points), volume(points), time(points);
        for (WORD j = 0; j < points; ++j) {
            const CPorosityInfo& row = data.prepared->GetRow(set, j);
            pressure[j] = row.Get(kPressureColumn);
            volume[j] = row.Get(kVolumeColumn) * data.mass;
            time[j] = row.Get(kMinutesColumn);
        }
        if (rising) {
            data.volume.SetEnvelopeForward(pressure, volume);
            data.time.SetEnvelopeForward(pressure, time);
        } else {
            data.volume.SetEnvelopeBackward(pressure, volume);
            data.time.SetEnvelopeBackward(pressure, time);
        }
        // The envelope keeps x ascending: a rising run starts at its lowest pressure, a falling one
        // at its highest.
        const CNumArray& x = data.volume.GetX();
        const double low = x[0];
        const double high = x[x.GetCount() - 1];
        SRange own = rising ? SRange{low, high} : SRange{high, low};
        if (!taken) {
            range = own;
            taken = true;
        } else if (rising) {
            range.start = std::max(range.start, own.start);
            range.end = std::min(range.end, own.end);
        } else {
            range.start = std::min(range.start, own.start);
            range.end = std::max(range.end, own.end);
        }
    }
    return taken && (rising ? range.end > range.start : range.start > range.end);
}

bool CT2SampleAverage::AddAveragedPoint(CIntrusionData& target, double pressure, WORD index) {
    CRunningStats volumes;
    for (const SSourceData& data : m_data) {
        if (data.prepared)
            volumes.Add(data.volume.Evaluate(pressure));
    }
    const double minutes = m_data[m_reference].time.Evaluate(pressure);
    const auto elapsed = static_cast<std::uint32_t>(std::max(0.0, minutes * kMillisecondsPerMinute));
    return target.AddPoint(index, pressure, volumes.GetMean() * m_scale, elapsed, false);
}

bool CT2SampleAverage::Average(CIntrusionData& target) {
    if (!PrepareSources())
        return false;
    const WORD sets = GetCommonSetCount();
    target.Clear();
    const CT2PreparedData& reference = *m_data[m_reference].prepared;
    for (WORD set = 0; set < sets; ++set) {
        SRange range;
        if (!BuildSetTables(set, range))
            continue;
        target.AddMarker(target.GetPointCount());
        // Every source reaches both ends of the common range, the reference perhaps only beyond
        // them: without a point on each end the averaged set would start or stop at the
        // reference's nearest pressure inside the range, and which source is the reference would
        // move where the set starts (the bulk density's pressure, an extrusion's top) and ends.
        bool started = false;
        bool reachesEnd = false;
        for (WORD j = 0; j < reference.GetPointCount(set); ++j) {
            const double pressure = reference.GetRow(set, j).Get(kPressureColumn);
            if (!Between(pressure, range.start, range.end))
                continue;
            if (!started && pressure != range.start)
                AddAveragedPoint(target, range.start, target.GetPointCount());
            started = true;
            AddAveragedPoint(target, pressure, target.GetPointCount());
            reachesEnd = reachesEnd || pressure == range.end;
        }
        if (!started)
            AddAveragedPoint(target, range.start, target.GetPointCount());
        if (!reachesEnd)
            AddAveragedPoint(target, range.end, target.GetPointCount());
    }
    return target.GetMarkerCount() > 0;
}

void RunSampleAveraging() {
    CT2SampleAverage dialog;
    dialog.RunModal();
}
