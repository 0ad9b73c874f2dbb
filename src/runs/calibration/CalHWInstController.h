#pragma once
// The controller of a unit's hardware calibration window (offset 35 of the unit's block): never
// greyed, and never reopened by itself at start, since the form takes the whole unit while open.
#include "instrument/windows/InstrumentControllerBase.h"

#include <memory>

class CCalHWInstFrame;
class CCalSystem;
class CCommManual;
class CInstConfigT410;
class CInstLog;

class CCalHWInstController : public CInstrumentControllerBase {
public:
    CCalHWInstController(std::shared_ptr<CInstConfigT410> config, CCommManual* manual, CCalSystem* calSystem,
                         std::shared_ptr<CInstLog> log);

    CInstrumentSystemFrame* CreateFrame() override;
    int GetPreferredWidth() const override;
    int GetPreferredHeight() const override;

    CCalHWInstFrame* GetCalFrame() const;

private:
    std::shared_ptr<CInstConfigT410> m_config;
    CCommManual* m_manual;
    CCalSystem* m_calSystem;
    std::shared_ptr<CInstLog> m_log;
};
