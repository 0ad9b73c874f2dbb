/*
 * Turns the operator's answers about unsaved run samples into saves or releases, first for one set
 * of samples, then across the units' windows. The part for one set goes slot by slot through the
 * shared samples data and asks it again afterwards what is still unsaved. The closing part visits
 * each controller that offers held run data and gathers the sets answered with No in m_letGo, so
 * that they go only at LetGoChosen. AskAboutEndedRuns has to come before AskAboutRunningRuns, as
 * it alone empties that list before asking.
 */
#include "runs/samples/UnsavedRunSamples.h"

#include "app/MainFrameBase.h"
#include "core/runtime/UserMessage.h"
#include "instrument/InitStartupType.h"
#include "instrument/InstrumentSystemT300.h"
#include "instrument/windows/InstrumentControllerBase.h"
#include "runs/RunStrings.h"
#include "runs/samples/AnalysisSamplesData.h"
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
    // The result of one save is not looked at: a sample that fails does not keep the later ones
    // from their try, and AnyUnsaved below decides for them all.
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
    // The answers count from 0: 0 is Yes, 1 is No, and whatever else comes back is taken as
    // Cancel, so that an unexpected value keeps the data.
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
        // The first name not chosen or save that fails ends the round, and the samples after it
        // are not offered.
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
    // A close given up earlier may have left its choices here; kept, they would be let go by this
    // close whatever is answered now.
    m_letGo.clear();
    return AskAboutRuns(false);
}

bool CProgramCloseQuestions::AskAboutRunningRuns() {
    return AskAboutRuns(true);
}

bool CProgramCloseQuestions::AskAboutRuns(bool running) {
    return ForEachHeldRunData([this, running](IHeldRunData& held) {
        // True means "go on to the next window", so a run of the other kind is passed over without
        // ending the visit.
        if (held.IsRunGoing() != running)
            return true;
        const CUnsavedRunSamples::EAnswer answer = held.AskAboutHeldData();
        if (answer == CUnsavedRunSamples::EAnswer::LetGo)
            m_letGo.push_back(held.GetHeldSamples());
        return answer != CUnsavedRunSamples::EAnswer::Stay;
    });
}

void CProgramCloseQuestions::AskAboutDataTheEndLeft() {
    ForEachHeldRunData([](IHeldRunData& held) {
        held.AskAsTheProgramEnds();
        return true;
    });
}

bool CProgramCloseQuestions::ForEachHeldRunData(const std::function<bool(IHeldRunData&)>& visit) {
    for (int list = 0; list < kUnitLists; ++list) {
        const CInitStartupType& units = CInitStartupType::Get(list);
        for (int index = 0; index < units.GetMaxCount(); ++index) {
            const CInstrumentSystemBase* unit = units.GetUnit(index);
            if (!unit)
                continue;
            for (const auto& controller : unit->GetControllers()) {
                auto* held = dynamic_cast<IHeldRunData*>(controller.get());
                // A controller that holds no run data gives null in the cast and is passed over; a
                // false from visit leaves all three loops at once.
                if (held && !visit(*held))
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
