/*
 * Connects a unit's hardware calibration window to its controller base: it creates the frame,
 * hands it the unit's objects and answers for the window's preferred size.
 */
#include "runs/calibration/CalHWInstController.h"

#include "app/instlog/InstLog.h"
#include "instrument/InstConfigT410.h"
#include "runs/calibration/CalHWInstFrame.h"
#include "runs/calibration/CalibrationWindowDesc.h"

// The base is initialised first and gets a copy of config; only afterwards is the pointer moved
// into m_config, so the move cannot empty what the base receives.
CCalHWInstController::CCalHWInstController(std::shared_ptr<CInstConfigT410> config, CCommManual* manual,
                                           CCalSystem* calSystem, std::shared_ptr<CInstLog> log)
    : CInstrumentControllerBase(config, NCalibrationWindows::kHardwareCalibration),
      m_config(std::move(config)), m_manual(manual), m_calSystem(calSystem), m_log(std::move(log)) {
    GetPlacement().SetOpen(false);
    Register();
}

CInstrumentSystemFrame* CCalHWInstController::CreateFrame() {
    // An existing frame is handed back, so a second request makes no second form on the unit.
    if (CInstrumentSystemFrame* frame = GetFrame())
        return frame;
    return new CCalHWInstFrame(this, m_config, m_manual, m_calSystem, m_log);
}

CCalHWInstFrame* CCalHWInstController::GetCalFrame() const {
    return dynamic_cast<CCalHWInstFrame*>(GetFrame());
}

// Without a calibration frame the fixed minimum answers.
int CCalHWInstController::GetPreferredWidth() const {
    const CCalHWInstFrame* frame = GetCalFrame();
    return frame ? frame->GetMinWidth() : CCalHWInstFrame::kMinWidth;
}

int CCalHWInstController::GetPreferredHeight() const {
    const CCalHWInstFrame* frame = GetCalFrame();
    return frame ? frame->GetMinHeight() : CCalHWInstFrame::kMinHeight;
}
