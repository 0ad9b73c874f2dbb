#pragma once
// The window of a unit's service wizard or mass-initialisation monitor: the wizard's view at the
// top, the side's status panel below it at its own height, the wizard's buttons along the bottom.
// Closing it while the wizard holds it presses the wizard's stop or close button; closing it
// otherwise keeps it closed at the next start. The wizard outlives the window.
#include "runs/service/ServiceWizzard.h"
#include "runs/window/ControllerFrame.h"

class CStatusView;

// The frame's panel kind (3 low pressure, 4 high pressure) and its height in panel heights: the
// panel's own height and `rows` more of a two-port panel; the width is `widthThirds` thirds of the
// panel's, truncated.
struct SServiceFrameSize {
    int panelKind;
    int rows;
    int widthThirds = 3;

    int MinWidth() const;
    int MinHeight(bool fourPort) const;
};

class CServiceFrame : public CControllerFrame {
public:
    // The size gives the minimum tracking size; statusKind the kind of the status panel shown.
    CServiceFrame(CInstrumentControllerBase* controller, CWizzardHandler* wizard, const SServiceUnit& unit,
                  int statusKind, const SServiceFrameSize& size);

    bool OnCreateChild() override;
    // A form's error state reaches a service wizard's Start button.
    void OnViewErrorState(bool hasErrors) override;

    CStatusView* GetStatusPanel() const { return m_statusPanel; }
    const SServiceFrameSize& GetSize() const { return m_size; }

protected:
    void OnDetach() override;
    void OnResized(UINT type, int cx, int cy) override;

private:
    void Layout();

    CWizzardHandler* m_handler;
    SServiceUnit m_unit;
    int m_statusKind;
    SServiceFrameSize m_size;
    CStatusView* m_statusPanel = nullptr;
};
