#pragma once
// The window of a unit's hardware calibration: the calibration form is its only view and fills
// it. While the form is open the window closes only through the form's Close (or Save): its close
// button and Ctrl+F4 are refused by the frame's close query, since closing past the form would
// skip the question whether to put back the calibration of the opening.
#include "runs/window/ControllerFrame.h"

#include <memory>

class CCalHWInstDlg;
class CCalSystem;
class CCommManual;
class CInstConfigT410;
class CInstLog;

class CCalHWInstFrame : public CControllerFrame {
public:
    // Without a form.
    static constexpr int kMinHeight = 358;
    static constexpr int kMinWidth = 545;

    CCalHWInstFrame(CInstrumentControllerBase* controller, std::shared_ptr<CInstConfigT410> config,
                    CCommManual* manual, CCalSystem* calSystem, std::shared_ptr<CInstLog> log);

    bool OnCreateChild() override;
    bool CanClose() override;

    // The form's window size, or the minimum without a form.
    int GetMinHeight() const;
    int GetMinWidth() const;
    CCalHWInstDlg* GetForm() const { return m_form; }
    // The form's own Close: the next close query lets the window go.
    void AllowClose() { m_closeAllowed = true; }

protected:
    void OnDetach() override;
    void OnResized(UINT type, int cx, int cy) override;

private:
    std::shared_ptr<CInstConfigT410> m_config;
    CCommManual* m_manual;
    CCalSystem* m_calSystem;
    std::shared_ptr<CInstLog> m_log;
    CCalHWInstDlg* m_form = nullptr;
    bool m_closeAllowed = false;
};
