#pragma once
// The low-pressure servo calibration: a script isolates and vents the low-pressure side, then
// servos twice, to 16,384 and 54,613 transducer counts, and records the 50-psia transducer's
// calibrated reading after each settling time. From the two recorded pressures and the
// transducer's own calibration (item 5) the wizard works out the counts the servo really reached
// and stores them as item 6 of the unit. The set-up state shows only an instruction page; the
// running view follows the script's steps and the live reading.
#include "instrument/cal/CalSystem.h"
#include "runs/service/ServiceWizzard.h"

#include <optional>

class CCalLPServoView;

// The transducer's two calibration points (item 5), raw counts taken as unsigned.
struct SServoTransducerCal {
    double v0 = 0.0;
    double v1 = 0.0;
    double r0 = 0.0;
    double r1 = 0.0;
};

// Which way an evaluation went: stored, refused (notice and log entry), or nothing to evaluate.
enum class EServoOutcome { kStored, kRefused, kNoData };

class CCalLPServoWizzard : public CServiceWizzard, public CScrDataNotify {
public:
    static constexpr WORD kSubsetId = 1060;
    static constexpr BYTE kRecordVersion = 1;
    static constexpr int kTargetLow = 16384;
    static constexpr int kTargetHigh = 54613;
    static constexpr WORD kDataArray = 0;
    static constexpr WORD kRecordedSignal = 5;
    static constexpr int kTransducerItem = 5;
    static constexpr int kServoItem = 6;
    static constexpr UINT kIdsStored = 30177;
    static constexpr UINT kIdsLogStored = 30178;
    static constexpr UINT kIdsFailedReason = 30179;
    static constexpr UINT kIdsLogStarted = 30180;
    static constexpr UINT kIdsLogFailed = 30181;
    static constexpr UINT kIdsFailed = 2231;
    static constexpr DWORD kNoticeFlags = 1;

    // The calibration system is the unit's; none refuses every evaluation.
    CCalLPServoWizzard(const SServiceUnit& unit, CCalSystem* calSystem);
    ~CCalLPServoWizzard() override;

    // The counts the servo reached at its two targets, from the recorded pressures p0 and p1;
    // none when a pressure lies outside its acceptance window or the counts would not be finite.
    static std::optional<CCalSystem::SServoPoints> Evaluate(double p0, double p1,
                                                            const SServoTransducerCal& cal);

    void OnRunState(std::int8_t state) override;
    void OnStep(WORD current, WORD highest) override;
    void OnRecordedBlock(const SScrBlockView* view) override;
    // The servo calibration has no form: Start stays offered in set-up.
    void SetStartEnabled(bool /*hasErrors*/) override {}

    WORD GetLastStep() const { return m_lastStep; }
    // The running view joins (its step text is set at once) and leaves.
    void SetRunningView(CCalLPServoView* view);
    CCalLPServoView* GetRunningView() const { return m_runningView; }
    EServoOutcome GetLastOutcome() const { return m_lastOutcome; }

    using CScrStateNotify::GetChannel;

protected:
    void BeginScript(CScrScriptT410& script) override;
    void BuildScript(CScrScriptT410& script) override;
    void OnStarted() override;
    CMMFrameInterface* CreateSetUpView(CInstrumentSystemFrame* frame) override;
    CMMFrameInterface* CreateRunningView(CInstrumentSystemFrame* frame) override;
    void ClearData() override {}
    bool ReadData(std::istream& /*is*/, BYTE /*version*/) override { return true; }
    bool WriteData(std::ostream& /*os*/) override { return true; }
    std::size_t GetDataSize() const override { return 0; }

private:
    void RequestRecordedData();
    void SendAbort();
    EServoOutcome EvaluateBlock(const SScrBlockView* view);
    void AddLogEntry(UINT textId);

    CCalSystem* m_calSystem;
    WORD m_lastStep = 0;
    CCalLPServoView* m_runningView = nullptr;
    EServoOutcome m_lastOutcome = EServoOutcome::kNoData;
};
