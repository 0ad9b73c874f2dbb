#include "runs/samples/UnsavedRunSamples.h"

#include "app/MainFrameBase.h"
#include "core/runtime/UserMessage.h"
#include "instrument/InitStartupType.h"
#include "instrument/InstrumentSystemT300.h"
#include "runs/RunStrings.h"
#include "runs/samples/AnalysisSamplesData.h"
#include "runs/samples/HgPoroSamplesData.h"
#include "runs/types/AnalysisWizardType.h"
#include "runs/window/AnalysisController.h"
#include "runs/wizard/AnalysisWizard.h"
#include "sample/base/SampleBase.h"

#include <boost/format.hpp>

namespace {

constexpr int kUnitLists = 2;

} // namespace

CUnsavedRunSamples::CUnsavedRunSamples(std::shared_ptr<CAnalysisSamplesData> samples)
    : m_samples(std::move(samples)) {}

bool CUnsavedRunSamples::SaveAgain() {
    if (!m_samples)
        return true;
    for (UINT i = 0; i < m_samples->GetSampleCount(); ++i) {
        if (m_samples->IsUnsaved(i))
            m_samples->SaveRunSample(i);
    }
    if (!m_samples->AnyUnsaved())
        return true;
    PostUserMessage(CStr(FormatFromResource(NRunStrings::kStillUnsaved) % m_samples->DescribeUnsaved()));
    return false;
}

bool CUnsavedRunSamples::MayLetGo() {
    const EAnswer answer = Ask();
    if (answer == EAnswer::LetGo)
        LetGo();
    return answer != EAnswer::Stay;
}

CUnsavedRunSamples::EAnswer CUnsavedRunSamples::Ask() {
    if (!m_samples || !m_samples->AnyUnsaved())
        return EAnswer::Kept;
    const int answer = AskUserYesNoCancel(
        CStr(FormatFromResource(NRunStrings::kUnsavedQuestion) % m_samples->DescribeUnsaved()));
    if (answer == 0)
        return SaveElsewhere() ? EAnswer::Kept : EAnswer::Stay;
    return answer == 1 ? EAnswer::LetGo : EAnswer::Stay;
}

void CUnsavedRunSamples::AskAsTheProgramEnds() {
    if (!m_samples || !m_samples->AnyUnsaved())
        return;
    const bool saveElsewhere = AskUserYesNo(CStr(FormatFromResource(NRunStrings::kUnsavedAsTheProgramEnds) %
                                                 m_samples->DescribeUnsaved()))
                                   .IsYes();
    if (!saveElsewhere || !SaveElsewhere())
        LetGo();
}

bool CUnsavedRunSamples::SaveElsewhere() {
    CMainFrameBase* frame = CMainFrameBase::GetMainFrame();
    if (!frame)
        return false;
    for (UINT i = 0; i < m_samples->GetSampleCount(); ++i) {
        const std::shared_ptr<CSampleBase> sample = m_samples->GetSample(i);
        if (!sample || !m_samples->IsUnsaved(i))
            continue;
        const CFileSpec chosen = frame->ChooseSaveAsFile(*sample);
        if (chosen.IsNull() || !m_samples->SaveUnsavedAs(i, chosen))
            return false;
    }
    return !m_samples->AnyUnsaved();
}

void CUnsavedRunSamples::LetGo() {
    if (!m_samples)
        return;
    for (UINT i = 0; i < m_samples->GetSampleCount(); ++i)
        m_samples->LetGoUnsaved(i);
}

// --- the program's close -----------------------------------------------------------------------

bool CProgramCloseQuestions::AskAboutEndedRuns() {
    m_letGo.clear();
    return AskAboutRuns(false);
}

bool CProgramCloseQuestions::AskAboutRunningRuns() {
    return AskAboutRuns(true);
}

bool CProgramCloseQuestions::AskAboutRuns(bool running) {
    return ForEachAnalysisWizard([this, running](CAnalysisWizard& wizard) {
        if (wizard.IsInRun() != running)
            return true;
        if (running)
            wizard.SaveRunNow();
        const std::shared_ptr<CHgPoroSamplesData> samples = wizard.GetType().GetSamplesData();
        const CUnsavedRunSamples::EAnswer answer = CUnsavedRunSamples(samples).Ask();
        // A Save As done meanwhile shows on the window, whether the close goes on or not.
        wizard.ShowHeldData();
        if (answer == CUnsavedRunSamples::EAnswer::LetGo)
            m_letGo.push_back(samples);
        return answer != CUnsavedRunSamples::EAnswer::Stay;
    });
}

void CProgramCloseQuestions::AskAboutDataTheEndLeft() {
    ForEachAnalysisWizard([](CAnalysisWizard& wizard) {
        CUnsavedRunSamples(wizard.GetType().GetSamplesData()).AskAsTheProgramEnds();
        return true;
    });
}

bool CProgramCloseQuestions::ForEachAnalysisWizard(const std::function<bool(CAnalysisWizard&)>& visit) {
    for (int list = 0; list < kUnitLists; ++list) {
        const CInitStartupType& units = CInitStartupType::Get(list);
        for (int index = 0; index < units.GetMaxCount(); ++index) {
            const CInstrumentSystemBase* unit = units.GetUnit(index);
            if (!unit)
                continue;
            for (const auto& controller : unit->GetControllers()) {
                auto* analysis = dynamic_cast<CAnalysisController*>(controller.get());
                auto* wizard = analysis ? dynamic_cast<CAnalysisWizard*>(&analysis->GetWizard()) : nullptr;
                if (wizard && !visit(*wizard))
                    return false;
            }
        }
    }
    return true;
}

void CProgramCloseQuestions::LetGoChosen() {
    for (const auto& samples : m_letGo)
        CUnsavedRunSamples(samples).LetGo();
    m_letGo.clear();
}
