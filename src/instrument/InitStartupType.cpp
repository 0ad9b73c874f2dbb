/*
 * Keeps two process-wide lists of started units, each with six fixed slots, and carries them from
 * start to shutdown. RequestUnitStart stores a callback and posts a message, RunUnitStartCallback
 * runs the callback, and StartUnits sets the list's limit and calls the factory. AddUnit then
 * places a unit in its slot and builds its menu, and RemoveUnit undoes both and deletes the unit.
 * The closing question and ShutdownAllUnits go through both lists. StartUnits must come before
 * AddUnit, because the limit is 0 until then and no slot is accepted.
 */
#include "instrument/InitStartupType.h"

#include "app/ProgramFile.h"
#include "app/RunOnceEntry.h"
#include "app/instlog/InstLog.h"
#include "core/runtime/DateTime.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/IniFile.h"
#include "instrument/InstInitT300.h"
#include "instrument/Instrument.h"
#include "instrument/InstrumentSystemT300.h"
#include "instrument/windows/InstrumentControllerBase.h"
#include "instrument/windows/UnitWindowDesc.h"
#include "link/ScrCommTransport.h"
#include "platform/window/Wnd.h"

#include <boost/format.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr UINT kStartUnitsMessage = 1334;
constexpr UINT kIdsWindowsOpenNothingRuns = 1990;
constexpr UINT kIdsCloseInterrupts = 5142;

// True when either script of the unit's poller has a run state other than 0. A unit without a
// poller, or a poller without scripts, counts as not running.
bool ScriptRuns(const CInstrumentSystemT300& unit) {
    const CInstrument* poller = unit.GetPoller();
    if (!poller)
        return false;
    return (poller->GetScriptA() && poller->GetScriptA()->GetRunState() != 0) ||
           (poller->GetScriptB() && poller->GetScriptB()->GetRunState() != 0);
}

// The unit's own watching windows, which are open without keeping the unit busy.
bool IsWatchingWindow(const SUnitWindowDesc& desc) {
    for (const SUnitWindowDesc* watching : {&NUnitWindows::kInstrumentWindow, &NUnitWindows::kStatusWindow,
                                            &NUnitWindows::kLogWindow, &NUnitWindows::kDiagView}) {
        // The views compare the characters of the placement keys, so two descriptions with equal
        // keys match even when they are different objects.
        if (std::u16string_view(desc.placementKey) == watching->placementKey)
            return true;
    }
    return false;
}

// What the units of the list run now, one line for each window's run.
std::u16string DescribeRuns(const CInitStartupType& units) {
    std::u16string lines;
    for (int index = 0; index < units.GetMaxCount(); ++index) {
        const CInstrumentSystemBase* unit = units.GetUnit(index);
        // An empty slot gives an empty text and is skipped like a unit that runs nothing, so
        // neither leaves a blank line.
        const CStr runs = unit ? unit->DescribeRuns() : CStr();
        if (runs.IsEmpty())
            continue;
        if (!lines.empty())
            lines += u"\n";
        lines += runs.Value();
    }
    return lines;
}

// Whether a script runs on any unit of the list; the titles of the other open windows (analysis,
// service and calibration windows) are added to `open`.
bool AnyScriptRuns(const CInitStartupType& units, std::u16string& open) {
    bool runs = false;
    for (int index = 0; index < units.GetMaxCount(); ++index) {
        // The cast gives null for an empty slot and for a unit of another type; both are passed
        // over.
        const auto* unit = dynamic_cast<const CInstrumentSystemT300*>(units.GetUnit(index));
        if (!unit)
            continue;
        // Once a running script is found the test is skipped for later units, but the loop goes
        // on, because the window titles are still collected.
        runs = runs || ScriptRuns(*unit);
        for (const auto& controller : unit->GetControllers()) {
            // A controller without a frame has no window to name, and the watching windows do not
            // count as work.
            if (!controller || !controller->GetFrame() || IsWatchingWindow(controller->GetDesc()))
                continue;
            if (!open.empty())
                open += u", ";
            open += controller->GetTitle().Value();
        }
    }
    return runs;
}

} // namespace

CInitStartupType::~CInitStartupType() = default;

CInitStartupType& CInitStartupType::Get(int list) {
    // Made once, on the first call, and kept in static storage; the position in the array is the
    // list number.
    static std::array<std::shared_ptr<CInitStartupType>, 2> lists{std::make_shared<CInitStartupAnalyzer>(),
                                                                  std::make_shared<CInitStartupPrepUnit>()};
    return *lists[list == 1 ? 1 : 0];
}

CInitStartupType& CInitStartupType::GetListOfConfig(const CInstConfigBase* /*config*/) {
    return Get(0);
}

void CInitStartupType::ForEachController(const std::function<void(CInstrumentControllerBase&)>& visit) {
    // Slots are visited up to the list's limit, so a list whose StartUnits has not run contributes
    // nothing.
    for (int list = 0; list < 2; ++list) {
        const CInitStartupType& units = Get(list);
        for (int index = 0; index < units.GetMaxCount(); ++index) {
            const CInstrumentSystemBase* unit = units.GetUnit(index);
            if (!unit)
                continue;
            for (const auto& controller : unit->GetControllers()) {
                if (controller)
                    visit(*controller);
            }
        }
    }
}

CInstrumentSystemBase* CInitStartupType::GetUnit(int index) const {
    // Checked against the six slots, not the list's limit: an index from the limit up to 5 is
    // valid here and finds an empty slot.
    if (index < 0 || index >= kSlots)
        return nullptr;
    return m_units[static_cast<std::size_t>(index)];
}

int CInitStartupType::GetUnitCount() const {
    return static_cast<int>(std::count_if(m_units.begin(), m_units.end(), [](auto* unit) { return unit; }));
}

// Counts the units in lower slots, which turns a slot index into a menu place without gaps. With
// slots 0, 2 and 3 taken, index 3 gives 2. The slot at index itself is not counted.
int CInitStartupType::OccupiedBefore(int index) const {
    int count = 0;
    for (int i = 0; i < index && i < kSlots; ++i)
        count += m_units[static_cast<std::size_t>(i)] ? 1 : 0;
    return count;
}

// Compares pointers only and does not touch the unit, so a pointer that is not in the list just
// gives -1.
int CInitStartupType::FindUnit(const CInstrumentSystemBase* unit) const {
    if (!unit)
        return -1;
    for (int i = 0; i < m_maxCount && i < kSlots; ++i) {
        if (m_units[static_cast<std::size_t>(i)] == unit)
            return i;
    }
    return -1;
}

bool CInitStartupType::PlaceUnit(int index, CInstrumentSystemBase* unit) {
    // The upper bound is the list's limit, not kSlots: with a limit of 2, index 2 is refused
    // although the array has room for it.
    if (index < 0 || index >= m_maxCount || !unit)
        return false;
    m_units[static_cast<std::size_t>(index)] = unit;
    unit->SetUnitList(this);
    return true;
}

void CInitStartupType::SetUnitStart(TUnitStart callback, int commandValue) {
    m_unitStart = std::move(callback);
    m_commandValue = commandValue;
}

void CInitStartupType::ResetForTest() {
    m_units.fill(nullptr);
    m_unitStart = nullptr;
    m_maxCount = 0;
    m_configuredCount = 0;
    m_commandValue = 0;
}

int CInitStartupType::StartUnits(const TFactory& factory, const TRegistration& registration, int maximum) {
    // The limit is set before the count is read, because the count is clamped to it. A maximum of
    // 10 becomes 6, and a stored count of 9 then becomes 6 too; a missing key gives 0.
    m_maxCount = std::clamp(maximum, 0, kSlots);
    int count = 0;
    CIniFile(GetProgramIniSpec()).GetInt(INI_PRIVATE, GetCountKey(), count, 0);
    m_configuredCount = std::clamp(count, 0, m_maxCount);
    int result = 0;
    // Registration runs even when no unit is configured. Its result is the answer only if no
    // factory call follows, since the factory's 1 or 0 replaces it.
    if (registration)
        result = registration();
    if (m_configuredCount < 1)
        return result;
    // Reached only with at least one configured unit, and done before the factory makes the unit.
    AcquireRunOnceEntry();
    // Unit numbers start at 1 here, while slot indexes start at 0. Only unit 1 is made, whatever
    // the configured count is.
    if (factory)
        result = factory(1) != nullptr ? 1 : 0;
    return result;
}

// --- closing -----------------------------------------------------------------------------------

bool CInitStartupType::CanCloseUnits(UINT questionId) {
    for (int list = 0; list < 2; ++list) {
        const CInitStartupType& units = Get(list);
        // An empty list, or one checked while the run-once entry is not active, asks nothing. The
        // first list that gets past this test asks one question and its answer is returned, so
        // list 1 is asked about only when list 0 was skipped.
        if (units.GetUnitCount() == 0 || !IsRunOnceActive())
            continue;
        // A window that keeps the unit busy before anything started (an analysis window on its
        // selection page) is named as what it is, not as a unit at work.
        // The runs the close would interrupt are named by port and file.
        if (const std::u16string runs = DescribeRuns(units); questionId == 0 && !runs.empty())
            return AskUserYesNo(CStr(FormatFromResource(kIdsCloseInterrupts) % CStr(runs))).IsYes();
        std::u16string open;
        // The windows are named only if no script runs and at least one such window is open.
        // AnyScriptRuns may fill the text even when it answers true, so both conditions are
        // needed. A caller's own question id skips this and the question about runs.
        if (questionId == 0 && !AnyScriptRuns(units, open) && !open.empty())
            return AskUserYesNo(CStr(FormatFromResource(kIdsWindowsOpenNothingRuns) % CStr(open))).IsYes();
        return AskUserYesNoId(questionId == 0 ? kIdsCloseQuestion : questionId).IsYes();
    }
    return true;
}

void CInitStartupType::ShutdownAllUnits() {
    for (int list = 0; list < 2; ++list) {
        CInitStartupType& units = Get(list);
        // Goes through all six slots, whatever the list's limit is.
        for (auto& slot : units.m_units) {
            CInstrumentSystemBase* unit = slot;
            if (!unit)
                continue;
            // The slot is emptied before the unit is deleted, so a lookup made during the deletion
            // does not find a half-destroyed unit.
            slot = nullptr;
            // The entry is written while the unit still exists, since both the log and the name
            // come from it.
            if (CInstLog* log = unit->GetLog())
                log->AddMessageEntry(CDateTime(),
                                     CStr(FormatFromResource(kIdsShutdownEntry) % unit->GetUnitName()), 0);
            delete unit;
        }
    }
    AbandonUnitStart();
    DestroyRunOnceHolder();
}

// --- the analyser list -------------------------------------------------------------------------

int CInitStartupAnalyzer::MenuPosition(int index) const {
    // The first unit goes to place 1, after one entry at place 0. With slots 0 and 2 taken, the
    // unit in slot 2 gets 1 + 1 = 2.
    return 1 + OccupiedBefore(index);
}

void CInitStartupAnalyzer::AddUnit(int index, CInstrumentSystemBase* unit, int commandValue) {
    if (!PlaceUnit(index, unit))
        return;
    // For index 2 and command value 100, the menu is built for unit number 3 with command offset
    // 102.
    unit->BuildMenu(index + 1, MenuPosition(index), index + commandValue);
}

bool CInitStartupAnalyzer::RemoveUnit(CInstrumentSystemBase* unit, bool /*closeIfLast*/) {
    const int index = FindUnit(unit);
    if (index < 0)
        return false;
    // The menu goes first, while the unit is alive to remove it. A unit that is not in this list
    // was refused above and is not deleted.
    unit->RemoveMenu(MenuPosition(index));
    m_units[static_cast<std::size_t>(index)] = nullptr;
    delete unit;
    return true;
}

CStr CInitStartupAnalyzer::FormatUnitName(int unit) const {
    return CStr(FormatFromText(u"Unit %1%") % unit);
}

// --- the sample-preparation list ---------------------------------------------------------------

void CInitStartupPrepUnit::AddUnit(int index, CInstrumentSystemBase* unit, int commandValue) {
    if (!PlaceUnit(index, unit))
        return;
    unit->BuildMenu(index + 1, index, index + commandValue);
}

bool CInitStartupPrepUnit::RemoveUnit(CInstrumentSystemBase* unit, bool /*closeIfLast*/) {
    const int index = FindUnit(unit);
    if (index < 0)
        return false;
    unit->RemoveMenu(OccupiedBefore(index));
    m_units[static_cast<std::size_t>(index)] = nullptr;
    delete unit;
    return true;
}

CStr CInitStartupPrepUnit::FormatUnitName(int unit) const {
    return CStr(FormatFromText(u"Torrin %1%") % unit);
}

// --- starting ----------------------------------------------------------------------------------

void RequestUnitStart(CInitStartupType::TUnitStart callback, int list, int commandValue) {
    // Stored before the message is posted, so the callback is in place when the message is
    // handled. Without a main window the callback stays stored and nothing is posted.
    CInitStartupType::Get(list).SetUnitStart(std::move(callback), commandValue);
    if (CWnd* main = AfxGetMainWnd())
        main->PostMessage(kStartUnitsMessage + static_cast<UINT>(list), 0, 0);
}

int RunUnitStartCallback(int list) {
    const CInitStartupType::TUnitStart& start = CInitStartupType::Get(list).GetUnitStart();
    // The callback gets the list number as it was passed in.
    return start ? start(list) : 0;
}
