#pragma once
// The unit object of one started instrument unit: its configuration, its event log, its live-
// state poller once started, the calibration block the unit reported, and its place in the
// main menu. It registers with the unit's start-up object and, as the last one registered,
// deletes that object when it goes.
#include "core/text/Str.h"
#include "platform/runtime/WinTypes.h"

#include <memory>
#include <vector>

class CInstConfigT410;
class CInstLog;
class CInstrument;
class CInstrumentComBase;

class CInstrumentSystemBase {
public:
    static constexpr UINT kIdsUnitLost = 1989;

    explicit CInstrumentSystemBase(CInstrumentComBase* startup);
    virtual ~CInstrumentSystemBase();
    CInstrumentSystemBase(const CInstrumentSystemBase&) = delete;
    CInstrumentSystemBase& operator=(const CInstrumentSystemBase&) = delete;

    // Takes the configuration and opens the unit's event log over it.
    void SetConfig(std::shared_ptr<CInstConfigT410> config);
    const std::shared_ptr<CInstConfigT410>& GetConfig() const { return m_config; }
    CInstLog* GetLog() const { return m_log.get(); }
    CStr GetUnitName() const;

    // The unit's popup in the main menu: where it was placed and its command value.
    void BuildMenu(int unit, int position, int commandValue);
    void RemoveMenu(int position);
    bool HasMenu() const { return m_menuPosition >= 0; }
    int GetMenuPosition() const { return m_menuPosition; }
    int GetMenuCommand() const { return m_menuCommand; }

    // The unit is gone: message 1989 and, on the next turn of the loop, the unit leaves its list
    // (which deletes it). Happens once.
    void UnitLost(bool ask, bool notify);
    bool IsLost() const { return m_lost; }

    void Start(CInstrument* poller) { m_poller = poller; }
    CInstrumentComBase* GetStartupObject() const { return m_startup; }
    CInstrument* GetPoller() const { return m_poller; }

    // The unit's calibration block as last merged; empty before the first one arrived.
    std::vector<BYTE>& GetCalibrationBlock() { return m_calibration; }

private:
    CInstrumentComBase* m_startup;
    std::shared_ptr<CInstConfigT410> m_config;
    std::shared_ptr<CInstLog> m_log;
    CInstrument* m_poller = nullptr;
    std::vector<BYTE> m_calibration;
    int m_menuPosition = -1;
    int m_menuCommand = 0;
    bool m_lost = false;
};

class CInstrumentSystemT300 : public CInstrumentSystemBase {
public:
    using CInstrumentSystemBase::CInstrumentSystemBase;
};
