#pragma once
// The start-up lists: the units of one kind that the program has started, which unit index each
// occupies, where its popup goes in the main menu, and how units are removed. List 0 holds the
// analysers ("Units"); list 1, the sample-preparation units ("Torrins"), is never started here
// but takes part in the closing question and the shutdown.
#include "core/text/Str.h"
#include "instrument/UnitList.h"
#include "platform/runtime/WinTypes.h"

#include <array>
#include <functional>

class CInstConfigBase;
class CInstrumentControllerBase;
class CInstrumentSystemBase;

class CInitStartupType : public IUnitList {
public:
    static constexpr int kSlots = 6;
    static constexpr UINT kIdsCloseQuestion = 1988;
    static constexpr UINT kIdsShutdownEntry = 2533;

    using TUnitStart = std::function<int(int list)>;
    using TFactory = std::function<void*(int unit)>;
    using TRegistration = std::function<int()>;

    virtual ~CInitStartupType();
    CInitStartupType(const CInitStartupType&) = delete;
    CInitStartupType& operator=(const CInitStartupType&) = delete;

    // List 0 or 1 (any other number gives list 0); both are made on the first call.
    static CInitStartupType& Get(int list);
    // The list a unit's configuration belongs to: the instrument units of this program are
    // always in list 0.
    static CInitStartupType& GetListOfConfig(const CInstConfigBase* config);

    // Asks before the program closes: a list with units while the instrument is busy asks
    // question `questionId` (1988 when 0) once; the answer decides.
    static bool CanCloseUnits(UINT questionId);
    // Logs 2533 in each unit's event log and deletes every unit of both lists.
    static void ShutdownAllUnits();
    // Every window controller of every unit of both lists.
    static void ForEachController(const std::function<void(CInstrumentControllerBase&)>& visit);

    CInstrumentSystemBase* GetUnit(int index) const;
    int GetUnitCount() const;
    int GetMaxCount() const { return m_maxCount; }
    int GetConfiguredCount() const { return m_configuredCount; }
    int GetCommandValue() const { return m_commandValue; }

    // Reads the count key of [private] (at most `maximum`), registers, and starts unit 1.
    int StartUnits(const TFactory& factory, const TRegistration& registration, int maximum);

    void SetUnitStart(TUnitStart callback, int commandValue);
    const TUnitStart& GetUnitStart() const { return m_unitStart; }

    // Places the unit and its popup; the unit leaves this list again when it is lost.
    virtual void AddUnit(int index, CInstrumentSystemBase* unit, int commandValue) = 0;
    virtual CStr GetCountKey() const = 0;
    virtual CStr FormatUnitName(int unit) const = 0;

    // Test support: empties the list without deleting anything and forgets the counts.
    void ResetForTest();

protected:
    CInitStartupType() = default;
    int OccupiedBefore(int index) const;
    int FindUnit(const CInstrumentSystemBase* unit) const;
    // Puts the unit in its slot, from which it leaves this list when it is lost; false for a
    // slot out of range or no unit.
    bool PlaceUnit(int index, CInstrumentSystemBase* unit);

    std::array<CInstrumentSystemBase*, kSlots> m_units{};
    TUnitStart m_unitStart;
    int m_maxCount = 0;
    int m_configuredCount = 0;
    int m_commandValue = 0;
};

class CInitStartupAnalyzer : public CInitStartupType {
public:
    bool RemoveUnit(CInstrumentSystemBase* unit, bool closeIfLast) override;
    void AddUnit(int index, CInstrumentSystemBase* unit, int commandValue) override;
    CStr GetCountKey() const override { return CStr(u"Units"); }
    CStr FormatUnitName(int unit) const override;

private:
    int MenuPosition(int index) const;
};

class CInitStartupPrepUnit : public CInitStartupType {
public:
    bool RemoveUnit(CInstrumentSystemBase* unit, bool closeIfLast) override;
    void AddUnit(int index, CInstrumentSystemBase* unit, int commandValue) override;
    CStr GetCountKey() const override { return CStr(u"Torrins"); }
    CStr FormatUnitName(int unit) const override;
};

// Stores the callback and command value in list n and posts message 1334 + n to the main window.
void RequestUnitStart(CInitStartupType::TUnitStart callback, int list, int commandValue);
// Runs the callback stored in list n; 0 without one.
int RunUnitStartCallback(int list);
