/*
 * Holds the run options of a high-pressure unit, checks the loaded samples before a run and builds
 * the run's state from both. Validate compares the samples, then tests run mode, point count and
 * pressure tables, and leaves the maximum-pressure check to the end because that step may rewrite
 * sample files. RegenerateTables rebuilds the tables of samples in a reverberi mode. ReadBody and
 * WriteBody carry the options in one fixed order, and CreateRunState hands them on in normalised
 * form.
 */
#include "runs/types/HPAnalysisWizardType.h"

#include "core/data/ByteStream.h"
#include "core/runtime/UserMessage.h"
#include "instrument/InstConfigT410.h"
#include "runs/RunStrings.h"
#include "runs/samples/HgPoroSamplesData.h"
#include "runs/states/AnalysisState.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/document/T2Sample.h"

#include <boost/format.hpp>

#include <istream>
#include <ostream>
#include <string>
#include <vector>

// The kind is the variant shifted by two, so variant 0 reports kind 2 and variant 1 reports kind
// 3.
CHPAnalysisWizardType::CHPAnalysisWizardType(int variant, const SAnalysisUnit& unit)
    : CAnalysisWizardType(unit, true, variant), m_kind(static_cast<WORD>(2 + variant)) {
    CHPAnalysisWizardType::Clear();
}

CHPAnalysisWizardType::~CHPAnalysisWizardType() = default;

void CHPAnalysisWizardType::Clear() {
    CAnalysisWizardType::Clear();
    m_atmosphericPressure = DAtmosphericPress();
    m_xdcrOffset = 1;
    m_runMode = 0;
}

// Only the reference sample's table is measured against the maximum, but a yes clips the table of
// every loaded sample and writes each to its file. A unit without a configuration has no limit to
// test and passes.
bool CHPAnalysisWizardType::CheckMaxPressure(const std::shared_ptr<CT2Sample>& reference, CStr& messages) {
    if (!m_unit.config)
        return true;
    const DT2Pressure maximum = m_unit.config->GetMaxPressure();
    CT2AnalysisCond* conditions = reference->GetAnalysisCond();
    if (conditions->TableFitsMaxPressure(maximum))
        return true;
    // The mode is tested first, so the question appears only for a table outside the reverberi
    // modes; in the other modes, or after any answer but yes, the finding is reported and the
    // tables stay as they are.
    if (conditions->m_reverberiMode == 0 && AskUserYesNo(CStr(NRunStrings::kTrimTableQuestion)).IsYes()) {
        for (UINT port = 0; port < GetPortCount(); ++port) {
            const std::shared_ptr<CT2Sample> sample = m_samples->GetT2Sample(port);
            if (!sample)
                continue;
            sample->GetAnalysisCond()->ClipTableToMaxPressure(maximum);
            sample->WriteToFile(CFileSpec::NullSpec());
        }
        return true;
    }
    AppendFinding(messages, CStr(NRunStrings::kAboveMaxPressure));
    return false;
}

int CHPAnalysisWizardType::Validate(CStr& messages) {
    bool findings = false;
    const std::shared_ptr<CT2Sample> reference = CompareLoadedSamples(messages, false, findings);
    // This stands before the test for a reference, so a wrong sample count is reported even when
    // the comparison yields none.
    if (m_runMode != 0 && m_samples->CountLoadedSamples() != 2) {
        AppendFinding(messages, CStr(NRunStrings::kBlankRunNeedsTwo));
        findings = true;
    }
    if (!reference)
        return kFindings;
    std::vector<SHPPoint> points;
    // A false result means the list is incomplete and its size is no real count; the message then
    // says "more than" the limit instead of a number.
    const bool whole = reference->GetAnalysisCond()->GetHPPointList(points);
    if (!whole || points.size() > CT2PressureTable::kMaxScriptPoints) {
        CStr count;
        count = whole ? std::to_string(points.size())
                      : "more than " + std::to_string(CT2PressureTable::kMaxScriptPoints);
        AppendFinding(messages, CStr(FormatFromResource(NRunStrings::kTooManyPoints) % count %
                                     static_cast<int>(CT2PressureTable::kMaxScriptPoints)));
        findings = true;
    }
    // A table refused as it stands is not offered for trimming: nothing is written to a sample
    // that cannot run anyway.
    if (!CheckPressureTables(messages))
        return kFindings;
    findings |= !CheckMaxPressure(reference, messages);
    return findings ? kFindings : kNoFindings;
}

UINT CHPAnalysisWizardType::RegenerateTables() {
    for (UINT port = 0; port < GetPortCount(); ++port) {
        const std::shared_ptr<CT2Sample> sample = m_samples->GetT2Sample(port);
        CT2AnalysisCond* conditions = sample ? sample->GetAnalysisCond() : nullptr;
        if (!conditions || conditions->m_reverberiMode == 0)
            continue;
        // Pressure and pore size run opposite ways, so the largest pore gives the scan's low
        // pressure and the smallest its high one.
        const DT2Pressure first = conditions->PoreSizeToPressure(conditions->GetReverberiMaxPoreSize(), true);
        const DT2Pressure second =
            conditions->PoreSizeToPressure(conditions->GetReverberiMinPoreSize(), true);
        conditions->SetReverberiScanTable(first, second);
        sample->WriteToFile(CFileSpec::NullSpec());
    }
    // This is the number of ports, not of tables rebuilt: empty ports and samples in mode 0 are
    // counted too.
    return GetPortCount();
}

WORD CHPAnalysisWizardType::ReadBody(std::istream& is) {
    if (CAnalysisWizardType::ReadBody(is) == 0)
        return 0;
    double atmospheric = 0;
    // The order must match WriteBody: pressure as a double, then run mode, then offset flag. The
    // pressure goes through a local and is set only once all three reads succeed.
    if (!NStream::Read(is, atmospheric) || !NStream::Read(is, m_runMode) || !NStream::Read(is, m_xdcrOffset))
        return 0;
    m_atmosphericPressure.SetValue(atmospheric);
    return 1;
}

WORD CHPAnalysisWizardType::WriteBody(std::ostream& os) {
    if (CAnalysisWizardType::WriteBody(os) == 0)
        return 0;
    NStream::Write(os, m_atmosphericPressure.GetValue());
    NStream::Write(os, m_runMode);
    NStream::Write(os, m_xdcrOffset);
    return os ? 1 : 0;
}

std::unique_ptr<CWizzardState> CHPAnalysisWizardType::CreateRunState(CWizzardStateMgr* wizard,
                                                                     CWizardHeader* header, bool secondPass) {
    SHPRunOptions options;
    options.xdcrOffset = m_xdcrOffset == 1;
    // The stored word can hold any value, so everything but 1 and 2 becomes 0; a stored 3, for
    // example, runs as mode 0. The offset likewise counts as on only when it is exactly 1.
    options.runMode = (m_runMode == 1 || m_runMode == 2) ? m_runMode : 0;
    options.atmosphericPressure = m_atmosphericPressure.GetValue();
    options.secondPass = secondPass;
    return std::make_unique<CAnalysisState>(wizard, header, m_reportDest1, m_reportDest2, m_samples, m_unit,
                                            m_monitorFactory, options);
}
