/*
 * Recomputes the SPC values of one sample file from its sample document and stores them in the
 * file when that is allowed. CT3MakeSPCData hands out a record opened by CT3SPCData::Open, holding
 * whatever the file has stored; UpdateValues brings it up to date. That step reduces the sample's
 * data over its graph's range, finds the row of each listed variable, reads the value from the
 * row's source and keeps it if IsKept agrees. Writing passes WriteRefusal first and MarkClean
 * last, and a failure there leaves the new values usable in memory together with a reason.
 */
#include "spc/values/T3SPCData.h"

#include "core/catalogue/BaseRequest.h"
#include "core/catalogue/FileManager.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/SubsetFile.h"
#include "hgreports/graph/PorosimetryGraph.h"
#include "hgreports/lists/HgReportListBase.h"
#include "hgreports/lists/ReportListData.h"
#include "hgreports/summary/PorosimetrySummary.h"
#include "reduction/prepared/PreparedSource.h"
#include "reduction/prepared/SamplePreparedData.h"
#include "reduction/prepared/T2PreparedData.h"
#include "sample/base/SampleBase.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/document/T2Sample.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/measured/T2CollectedData.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "sample/report/T2ReportOptions.h"
#include "spc/variables/SPCVarList.h"
#include "spc/variables/SPCVariableRows.h"
#include "spc/variables/T3SPCVariable.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Positions in the sample's report list. UpdateValues checks the type of what it finds there:
// without a summary it goes on, without a graph it stops.
constexpr WORD kSummaryPosition = 0;
constexpr WORD kGraphPosition = 2;
constexpr int kReadMode = 3;

// The catalogue the sample documents open their files through: the file subsystem's.
Hub* ProgramCatalogue() {
    return GetFileCatalogue();
}

double SummaryValue(const CPorosimetrySummary& summary, ESPCSummaryResult result) {
    using R = ESPCSummaryResult;
    switch (result) {
    case R::LinearCompressibility:
        return summary.linearCompressibility.GetValue();
    case R::QuadraticCompressibility:
        return summary.quadraticCompressibility.GetValue();
    case R::BreakthroughRatio:
        return summary.breakthroughRatio.GetValue();
    case R::Porosity:
        return summary.msPorosity.GetValue();
    case R::PoreStructurePressure:
        return summary.thresholdPressure.GetValue();
    case R::PoreStructureDiameter:
        return summary.thresholdDiameter.GetValue();
    case R::FormationFactor:
        return summary.formationFactor.GetValue();
    case R::Permeability:
        return summary.permeability.GetValue();
    case R::Tortuosity:
        return summary.tortuosity.GetValue();
    case R::TortuosityFactor:
        return summary.tortuosityFactor.GetValue();
    case R::FractalDimension1:
        return summary.fractalDimension1;
    case R::FractalDimension2:
        return summary.fractalDimension2;
    case R::None:
        break;
    }
    // None ends here as 0.0, which a NotZero or OpenPercent row drops but an Always row would
    // store.
    return 0.0;
}

// What one update reads a sample's values from.
struct SSources {
    CT2Sample& sample;
    CT2PreparedData& data;
    const CPorosimetrySummary* summary; // none without a summary item or results
};

// When the sample lacks the part a source reads, the result is empty rather than 0, so the
// variable gets no entry instead of a false value. DensityAtPressure is the one source that also
// depends on the variable itself, through its first parameter; the others are settled by the row
// alone.
std::optional<double> ValueOf(const SSources& s, const SSPCVariableRow& row,
                              const CBaseSPCVariable& variable) {
    using S = ESPCValueSource;
    CT2SampleInfo* info = s.sample.GetT2SampleInfo();
    CT2AnalysisCond* cond = s.sample.GetAnalysisCond();
    CT2PenetrometerProp* pen = s.sample.GetPenetrometerProp();
    switch (row.source) {
    case S::SampleMass:
        return info ? std::optional<double>(info->GetMasses().sampleMass.GetValue()) : std::nullopt;
    case S::SampleAssemblyMass:
        return info ? std::optional<double>(info->GetAssemblyMass().GetValue()) : std::nullopt;
    case S::EquilInterval:
        return cond ? std::optional<double>(cond->m_lpEquil.m_interval.GetValue()) : std::nullopt;
    case S::EquilRate:
        return cond ? std::optional<double>(cond->m_lpEquil.m_rate.GetValue()) : std::nullopt;
    case S::EvacPressure:
        return cond ? std::optional<double>(cond->m_evacuation.GetEvacPressure().GetValue()) : std::nullopt;
    case S::EvacTime:
        return cond ? std::optional<double>(cond->m_evacuation.GetEvacTime().GetValue()) : std::nullopt;
    case S::PenVolume:
        return pen ? std::optional<double>(pen->m_penVolume.GetValue()) : std::nullopt;
    case S::PenAssemblyMass:
        return pen ? std::optional<double>(pen->m_assemblyMass.GetValue()) : std::nullopt;
    case S::HgDensity:
        return s.data.GetHgDensity().GetValue();
    case S::TotalIntrusionVolume:
        return s.data.GetTotalIntrusionVolume();
    case S::TotalPoreArea:
        return s.data.GetTotalPoreArea();
    case S::MedianDiameterByVolume:
        return s.data.GetMedianDiameterByVolume();
    case S::MedianDiameterByArea:
        return s.data.GetMedianDiameterByArea();
    case S::AverageDiameter4VA:
        return s.data.GetAverageDiameter4VA();
    case S::DensityAtPressure:
        return s.data.GetDensityAt(variable.GetFirst()).GetValue();
    case S::ApparentDensity:
        return s.data.GetApparentDensity();
    case S::Porosity:
        return PorosityPercent(s.data.GetBulkDensity(), s.data.GetApparentDensity());
    case S::PercentStemUsed:
        return s.data.GetPercentStemUsed();
    case S::Summary:
        return s.summary ? std::optional<double>(SummaryValue(*s.summary, row.summary)) : std::nullopt;
    case S::UserParameter:
        return info ? std::optional<double>(
                          info->GetUserParameters().Entry(static_cast<WORD>(row.userParameter)).m_value)
                    : std::nullopt;
    }
    return std::nullopt;
}

// The later of the two ends of the analysis; the one that is set when only one is.
std::time_t AnalysisTimeOf(const CT2Sample& sample) {
    const CT2CollectedData* collected = sample.GetT2CollectedData();
    if (!collected)
        return 0;
    const auto timeOf = [](const CDateTime& date) {
        return date.IsNull() ? std::time_t{0} : date.GetTime64();
    };
    // An unset end counts as 0: ends of 1000 and unset give 1000, and two unset ends give 0, which
    // the record takes as no time.
    return std::max(timeOf(collected->GetLowPressureEnd()), timeOf(collected->GetHighPressureEnd()));
}

} // namespace

CT3SPCData::CT3SPCData(const CFileSpec& sampleFile) : CT3SPCData(ProgramCatalogue(), sampleFile) {}

CT3SPCData::CT3SPCData(Hub* hub, const CFileSpec& sampleFile)
    : CBaseSPCData(hub, sampleFile, std::make_unique<CT3SPCVarTable>()) {}

// NaN and infinities are dropped under every rule, Always included. OpenPercent leaves out both
// ends: 99.9 is kept, 0 and 100 are not. A dropped value leaves no entry for its variable in the
// record.
bool CT3SPCData::IsKept(const SSPCVariableRow& row, double value) {
    if (!std::isfinite(value))
        return false;
    switch (row.keep) {
    case ESPCKeepRule::Always:
        return true;
    case ESPCKeepRule::NotZero:
        return value != 0.0;
    case ESPCKeepRule::OpenPercent:
        return value > 0.0 && value < 100.0;
    }
    return false;
}

CT3SPCData::CT3SPCData(Hub* hub, const CFileSpec& sampleFile, int mode)
    : CBaseSPCData(hub, sampleFile, std::make_unique<CT3SPCVarTable>(), mode) {}

// The first try lets the base class choose the mode. Only when the catalogue says the file is in
// use is it opened again for reading, which still gives the stored values but makes WriteRefusal
// turn down any write. The record returned may be unbound after either try, so the caller has to
// check IsBound().
std::unique_ptr<CT3SPCData> CT3SPCData::Open(Hub* hub, const CFileSpec& sampleFile) {
    auto record = std::make_unique<CT3SPCData>(hub, sampleFile);
    const auto* catalogue = dynamic_cast<const CFileManager*>(hub);
    if (!record->IsBound() && catalogue && catalogue->GetLastError() == FM_ERR_IN_USE)
        record = std::make_unique<CT3SPCData>(hub, sampleFile, HUB_READ);
    return record;
}

// Gives the reason why the record may not be written, or an empty string when it may. The file
// itself is checked first, then this record's own hold, then the other holders.
CStr CT3SPCData::WriteRefusal() {
    const CSubsetFile* file = GetSubsetFile();
    if (!file || file->IsReadOnly())
        return CStr(kIdsReadOnly);
    if (GetFileStatus() != HUB_SPC_DATA)
        return CStr(kIdsHeldByWindow);
    // The reading document got an editing window's unsaved copy: "Clean" over values the user may
    // still discard would never be recomputed. An editor refuses to let another holder edit.
    Hub* hub = GetHub();
    // Both editing modes are asked for, and a refusal of either one is enough to hold the write
    // back.
    for (int editing : {int{HUB_EXCLUSIVE}, int{HUB_EDIT_WRITE}}) {
        CBaseRequest request(REQUEST_ACCESS, static_cast<DWORD>(editing), 0);
        if (hub && hub->Query(this, GetFileKey(), request) == HUB_REFUSE)
            return CStr(kIdsHeldByWindow);
    }
    return CStr();
}

// An empty result means that the values and the "Clean" mark both reached the file.
CStr CT3SPCData::WriteBack() {
    if (CStr refusal = WriteRefusal(); !refusal.IsEmpty())
        return refusal;
    if (MarkClean())
        return CStr();
    const CSubsetFile* file = GetSubsetFile();
    return FileErrorText(file ? file->GetLastError() : 0);
}

namespace {

// An entry with id 0 counts as empty, so a list made up of such entries holds no variable.
bool HoldsAVariable(const CBaseSPCVarList& list) {
    for (WORD i = 0; i < list.GetCount(); ++i) {
        const CBaseSPCVariable* variable = list.GetVariable(i);
        if (variable && variable->GetId() != 0)
            return true;
    }
    return false;
}

} // namespace

// Each return before ClearValues() leaves the time and values as they were read, so a sample that
// cannot be reduced keeps its old ones. After that point the record is rebuilt in memory whatever
// save says; save only decides about the file.
void CT3SPCData::UpdateValues(const CBaseSPCVarList& list, bool force, bool save) {
    // Reset first, so that a reason from an earlier update does not survive one that had nothing
    // to write.
    SetNotWrittenReason(CStr());
    if (!NeedsUpdate(force))
        return;
    // A current record of a list without variables has nothing to gain from a reduction.
    if (!force && IsMarkedClean() && !HoldsAVariable(list))
        return;
    // Taken before anything changes, because the comparison ahead of the write needs the bytes as
    // they were read.
    const std::string stored = RecordBytes();
    std::unique_ptr<CT2Sample> sample = CreateT2Sample(GetFileSpec(), kReadMode);
    if (!sample || !sample->IsBound() || sample->GetStatus() == SAMPLE_NO_DATA)
        return;
    CT2ReportOptions* options = sample->GetReportOptions();
    CHgReportListBase* reports = options ? GetHgReportList(*options) : nullptr;
    if (!reports)
        return;
    auto* summary = dynamic_cast<CPorosimetrySummary*>(reports->GetReport(kSummaryPosition));
    const auto* graph = dynamic_cast<const CPorosimetryGraph*>(reports->GetReport(kGraphPosition));
    if (!graph)
        return;
    const SGraphRange range = graph->GetGraphRange();
    // The range is handed over by address; it is declared before the data and so outlives it.
    CT2PreparedData data(MakePreparedSource(*sample), &range);
    data.Prepare();
    const DWORD state = data.GetState();
    // Only states 4 and 5 lead to new values.
    if (state != 4 && state != 5)
        return;
    // A summary whose model items are missing has no results to offer; zeros would pass for them.
    if (summary && !summary->Calculate(sample.get(), data, /*force*/ true))
        summary = nullptr;
    ClearValues();
    SetAnalysisTime(AnalysisTimeOf(*sample));
    // With no summary the Summary rows yield nothing, while the other sources still give their
    // values.
    const SSources sources{*sample, data, summary};
    for (WORD i = 0; i < list.GetCount(); ++i) {
        const CBaseSPCVariable* variable = list.GetVariable(i);
        const SSPCVariableRow* row = variable ? FindSPCVariableRow(variable->GetId()) : nullptr;
        if (!row)
            continue;
        const std::optional<double> value = ValueOf(sources, *row, *variable);
        // AddValue extends the variables and the values together; ReadBody rejects a record whose
        // two counts differ.
        if (value && IsKept(*row, *value))
            AddValue(*variable, *value);
    }
    // A run writes its points without marking the file, so values of a sample still being measured
    // are not stored: "Clean" would outlive the points that follow.
    const bool running = sample->GetStatus() == SAMPLE_ANALYSING;
    if (!save || running)
        return;
    // A current record that computes to what the file holds already (nothing to store among
    // them) is not written again: every report would rewrite every sample.
    if (IsMarkedClean() && RecordBytes() == stored)
        return;
    const CStr reason = WriteBack();
    if (reason.IsEmpty())
        return;
    // The values stay in the record, so a report can still show them; the reason is kept for the
    // caller and also logged with the file's path.
    SetNotWrittenReason(reason);
    PostLogMessage(CStr(FormatFromResource(kIdsNotWritten) % GetFileSpec().GetDisplayPath() % reason));
}

// The record is handed out with its stored values only; UpdateValues is a separate call.
void CT3MakeSPCData::MakeSPCData(DWORD& status, const CFileSpec& sampleFile, CBaseSPCData*& out) {
    status = kMade;
    std::unique_ptr<CT3SPCData> record = CT3SPCData::Open(ProgramCatalogue(), sampleFile);
    if (!record->IsBound()) {
        out = nullptr;
        status = kNotOpened;
        return;
    }
    // Ownership passes to the caller here; on the failure path above the record is destroyed and
    // out is null.
    out = record.release();
}
