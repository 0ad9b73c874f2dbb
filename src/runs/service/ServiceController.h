#pragma once
// The controller of a unit's service window: it owns its wizard for the life of the unit, serves
// the window's command in the unit's block (greyed while the wizard is idle and its side is busy
// with another operation) and opens the window, which enters an idle wizard. A wizard resumed in
// its run at start-up opens its window at once. CEvacuateLP, CGenerateLP and CGenerateHP are the
// three kinds.
#include "instrument/windows/InstrumentControllerBase.h"
#include "runs/service/ServiceFrame.h"
#include "runs/service/ServiceWizzard.h"

#include <memory>

class CServiceController : public CInstrumentControllerBase {
public:
    // Registers at once.
    CServiceController(const SUnitWindowDesc& desc, std::unique_ptr<CServiceWizzard> wizard,
                       const SServiceUnit& unit, const SServiceFrameSize& size);
    // The window goes while the wizard still stands; the run goes on in the unit.
    ~CServiceController() override;

    CInstrumentSystemFrame* CreateFrame() override;
    void OnUpdate(UINT commandId) override;
    int GetPreferredWidth() const override;
    int GetPreferredHeight() const override;
    // While its operation runs on the unit (an evacuation, a generated pressure, the servo's
    // calibration): the window's title.
    CStr DescribeRun() const override;

    CServiceWizzard& GetWizard() const { return *m_wizard; }
    CServiceFrame* GetServiceFrame() const;
    const SServiceFrameSize& GetFrameSize() const { return m_size; }

private:
    std::unique_ptr<CServiceWizzard> m_wizard;
    SServiceUnit m_unit;
    SServiceFrameSize m_size;
};

class CEvacuateLP : public CServiceController {
public:
    explicit CEvacuateLP(const SServiceUnit& unit);
};

class CGenerateLP : public CServiceController {
public:
    explicit CGenerateLP(const SServiceUnit& unit);
};

class CGenerateHP : public CServiceController {
public:
    explicit CGenerateHP(const SServiceUnit& unit);
};
