/*
 * Builds the instrument's schematic from a character layout and keeps it in step with the unit.
 * The constructor makes the prototypes, has them cloned into the layout for the model code, and
 * then asks the channel for a status. The status arrives in three parts: each handler stores its
 * part in m_status, looks up the affected clones by letter and number, changes them and queues
 * their redraw, and a closing call draws the queue. Widgets that a layout lacks are found as null
 * and skipped. The prototypes must outlive their clones, because every lookup goes through them.
 */
#include "instrument/manual/ManualControlViewT300.h"

#include "core/runtime/UserMessage.h"
#include "instrument/InstConfigT410.h"
#include "instrument/manual/MCCtrl3WayValve.h"
#include "instrument/manual/MCCtrlBitmap.h"
#include "instrument/manual/MCCtrlLPChamber.h"
#include "instrument/manual/MCCtrlLPPressure.h"
#include "instrument/manual/MCCtrlServoPump.h"
#include "instrument/manual/MCCtrlServoValve.h"
#include "instrument/manual/MCCtrlTemperature.h"
#include "instrument/manual/MCCtrlValveT3.h"
#include "instrument/manual/MCRedWarningCtrl.h"
#include "instrument/manual/SchematicLayouts.h"
#include "link/CommOperation.h"

#include <boost/format.hpp>

#include <cmath>
#include <vector>

namespace {

using namespace NManualStatus;

// Where variants is given it holds as many letters as there are frames, four for 't' with "rlud".
// The layouts write one of those letters after the tile's own, as in "td".
CMCCtrlBitmap* Tile(WORD bitmapId, WORD frames, char letter, const char* variants = nullptr) {
    auto* tile = new CMCCtrlBitmap(bitmapId, frames, false, 0, 0, false, letter);
    if (variants)
        tile->SetVariants(variants);
    return tile;
}

// The keyed indicators R, G, P and N are looked up by number when a status arrives. The unkeyed B,
// A, Y and X have a single frame and are not touched after the build.
CMCCtrlBitmap* Indicator(WORD bitmapId, WORD frames, char letter, bool keyed) {
    auto* indicator = new CMCCtrlBitmap(bitmapId, frames, false, 0, 0, true, letter);
    indicator->SetKeyed(keyed);
    return indicator;
}

} // namespace

// The order matters: the prototypes, then the layout, then the manual-control state, which
// activates widget 0 and so needs the widgets in place, and last the channel, whose status
// handlers look the clones up. Without a channel the schematic is built but no status is
// requested.
CManualControlViewT300::CManualControlViewT300(CMMViewFrame* frame, CCommManual* channel,
                                               std::shared_ptr<CInstConfigT410> config, const RECT& rect)
    : CManualControlViewGraph(frame, rect), CInstConfigNotify(config) {
    const int model = config ? config->GetModelCode() : kModelCodeUnknown;
    // Codes 0 to 3 are the ones that get layouts A and B. For them OnManualStatusPart1 leaves the
    // warning hidden whatever the status says.
    m_olderModel = model >= 0 && model <= 3;

    // The pipe tiles and the plain symbols only place clones; they go once the layout is built.
    std::vector<CMCControl*> placeOnly = {
        Tile(1030, 1, '|'),       Tile(1031, 1, '/'), Tile(1032, 1, '~'),         Tile(1033, 1, '`'),
        Tile(1034, 1, '='),       Tile(1035, 1, '_'), Tile(1036, 4, 't', "rlud"), Tile(1020, 2, 'k', "rl"),
        Tile(1021, 2, 'e', "rl"), Tile(1050, 1, 'y'), Tile(1023, 1, 'r'),         Tile(3021, 1, 'v'),
        Tile(3022, 1, 'Q'),
    };
    // These prototypes stay as members after the build, since FindWidget reaches the clones
    // through them.
    m_valve = new CMCCtrlValveT3(channel, 1, 'V');
    m_threeWay = new CMCCtrl3WayValve(channel, 'I');
    m_servo = new CMCCtrlServoValve(channel, config, 'S');
    m_indicatorR = Indicator(3004, 2, 'R', true);
    m_indicatorG = Indicator(3005, 4, 'G', true);
    m_indicatorP = Indicator(3006, 2, 'P', true);
    m_chamber = new CMCCtrlLPChamber('C');
    m_symbolB = Indicator(3008, 1, 'B', false);
    m_symbolA = Indicator(3009, 1, 'A', false);
    m_pressure = new CMCCtrlLPPressure('T');
    m_symbolY = Indicator(3016, 1, 'Y', false);
    m_symbolX = Indicator(3015, 1, 'X', false);
    m_indicatorN = Indicator(3014, 3, 'N', true);
    m_pump = new CMCCtrlServoPump(channel, config, 'U');
    m_temperature = new CMCCtrlTemperature('M');
    m_warning = new CMCRedWarningCtrl(CSize(84, 38), CPoint(0, 2), 2, 0, 'D');

    std::vector<CMCControl*> prototypes = placeOnly;
    for (CMCControl* member : std::initializer_list<CMCControl*>{
             m_valve, m_threeWay, m_servo, m_indicatorR, m_indicatorG, m_indicatorP, m_chamber, m_symbolB,
             m_symbolA, m_pressure, m_symbolY, m_symbolX, m_indicatorN, m_pump, m_temperature, m_warning})
        prototypes.push_back(member);
    // BuildFromLayout takes no count, so the list has to end with this null.
    prototypes.push_back(nullptr);
    BuildFromLayout(NSchematicLayouts::GetLayout(NSchematicLayouts::LayoutForModel(model)),
                    prototypes.data());
    for (CMCControl* prototype : placeOnly)
        delete prototype;

    // The cast holds because D is the letter of m_warning alone. The clone starts hidden to agree
    // with m_warningShown, since the status handler touches it just when the two states differ.
    if (CMCCtrlBitmap* warning = FindWidget('D', 1)) {
        static_cast<CMCRedWarningCtrl*>(warning)->SetText(CStr(kIdsWarning));
        warning->SetVisible(false);
    }
    m_warningShown = false;

    ApplyManualControl(config && config->IsManualControl());
    if (channel) {
        // Attached before the request, so that the answer finds this view as its sink.
        Attach(channel);
        CCommOperation::RequestStatus(*channel);
    }
}

CManualControlViewT300::~CManualControlViewT300() {
    // The channel may have gone before the view (it then let go of the view's sink).
    if (CCommManual* channel = GetChannel())
        CCommOperation::RequestStatus(*channel);
    // No status may arrive from here on, as the widgets its handlers look up are about to go.
    Detach();
    // The clones go first: they leave their prototypes' rings.
    ClearWidgetState();
    // A null layout places nothing, so this call just deletes the clones. The base destructor
    // deletes widgets too, but it runs after this body, when the prototypes are already gone.
    BuildFromLayout(nullptr, nullptr);
    delete m_valve;
    delete m_threeWay;
    delete m_servo;
    delete m_indicatorR;
    delete m_indicatorG;
    delete m_indicatorP;
    delete m_chamber;
    delete m_symbolB;
    delete m_symbolA;
    delete m_pressure;
    delete m_symbolY;
    delete m_symbolX;
    delete m_indicatorN;
    delete m_pump;
    delete m_temperature;
    delete m_warning;
}

// Finds the prototype by its letter, then asks it for the linked clone with that number. The
// symbols B, A, Y and X are not searched, so their letters give null.
CMCCtrlBitmap* CManualControlViewT300::FindWidget(char letter, WORD key) const {
    CMCCtrlBitmap* prototype = nullptr;
    for (CMCCtrlBitmap* candidate : std::initializer_list<CMCCtrlBitmap*>{
             m_valve, m_threeWay, m_servo, m_indicatorR, m_indicatorG, m_indicatorP, m_chamber, m_pressure,
             m_indicatorN, m_pump, m_temperature, m_warning})
        if (candidate && candidate->GetLayoutLetter() == letter)
            prototype = candidate;
    if (!prototype)
        return nullptr;
    CMCCtrlBitmap* clone = prototype->GetLinked(key);
    // The prototype itself is not on the schematic, so getting it back counts as not found: 'V'
    // with 9 gives null in layouts A and B, which have no V9.
    return clone == prototype ? nullptr : clone;
}

// Changes the frame at once but leaves the drawing to FlushRedraws in OnManualStatusDone. Fills
// and readings set beside the frame are drawn by the same queued redraw.
void CManualControlViewT300::SetFrame(CMCCtrlBitmap* widget, int frame) {
    widget->SetFrame(static_cast<WORD>(frame));
    QueueRedraw(widget);
}

// Index 0 is the first widget in reading order and -1 stands for none. The constructor calls this
// too, so the window is checked before it is invalidated.
void CManualControlViewT300::ApplyManualControl(bool on) {
    SetActive(on);
    SetOperable(on);
    ActivateWidget(on ? 0 : -1);
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

// Returns true without asking when there is no configuration or it describes no runs.
bool CManualControlViewT300::AskBeforeOperating() {
    const CInstConfigBase* config = GetConfig();
    const CStr runs = config ? config->DescribeRuns() : CStr();
    if (runs.IsEmpty())
        return true;
    return AskUserYesNo(CStr(FormatFromResource(kIdsRunDisturbed) % runs), GetSafeHwnd()).IsYes();
}

void CManualControlViewT300::OnManualControl(bool on) {
    ApplyManualControl(on);
}

// Repaints the whole schematic whichever unit family changed.
void CManualControlViewT300::OnUnitChanged(CUnitsType /*family*/, short /*code*/) {
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

// Number 7 is left out of the valve loop because it is the three-way valve, which has its own
// letter I. Number 9 is found in layouts C and D alone.
void CManualControlViewT300::OnManualStatusPart1(const BYTE* part) {
    m_status.SetPart1(part);
    const CManualStatus& s = m_status;
    for (WORD n : {1, 2, 3, 4, 5, 6, 8, 9})
        if (CMCCtrlBitmap* valve = FindWidget('V', n))
            SetFrame(valve, s.IsValveOpen(n) ? 1 : 0);
    if (CMCCtrlBitmap* valve = FindWidget('I', 7))
        SetFrame(valve, s.IsValveOpen(7) ? 1 : 0);
    // The frame is the inverse of the field: zero shows frame 1.
    if (CMCCtrlBitmap* r = FindWidget('R', 1))
        SetFrame(r, s.GetInt(kIndicatorR) == 0 ? 1 : 0);

    const bool warning = s.GetInt(kWarning) != 0;
    CMCCtrlBitmap* d = FindWidget('D', 1);
    // Acting on a change alone avoids erasing and repainting this area with every status. The area
    // is invalidated with erase, so that a hidden warning also disappears from the window.
    if (d && !m_olderModel && warning != m_warningShown) {
        m_warningShown = warning;
        d->SetVisible(warning);
        const CPoint at = d->GetPosition();
        const CSize size = d->GetSize();
        // The area ends 84 pixels right of the position, and its height is stretched by a tenth.
        // With a size of 84 by 38 at (0, 0) it runs from (0, 4) to (84, 45), as 41.8 is cut to 41.
        CRect area(at.x + 84 - size.cx, at.y + 42 - size.cy, 0, 0);
        area.right = area.left + size.cx;
        area.bottom = area.top + static_cast<int>(size.cy * 1.1);
        if (GetSafeHwnd())
            InvalidateRect(&area, TRUE);
    }

    if (CMCCtrlBitmap* g = FindWidget('G', 1)) {
        // Later tests win: kIndicatorGc over kIndicatorGb over kIndicatorGa. With Gb set and Gc
        // zero the frame is 2 and the fill stays white, whatever Ga holds.
        int frame = s.GetInt(kIndicatorGa) == 0 ? 1 : 0;
        if (s.GetInt(kIndicatorGb) != 0)
            frame = 2;
        if (s.GetInt(kIndicatorGc) != 0)
            frame = 3;
        g->SetFillColour(s.GetInt(kIndicatorGc) != 0 ? CMCCtrlBitmap::kRed : CMCCtrlBitmap::kWhite);
        SetFrame(g, frame);
    }
    if (CMCCtrlBitmap* p = FindWidget('P', 1)) {
        const bool on = s.GetInt(kIndicatorP) != 0;
        p->SetFillColour(on ? CMCCtrlBitmap::kRed : CMCCtrlBitmap::kWhite);
        SetFrame(p, on ? 1 : 0);
    }
    if (auto* servo = static_cast<CMCCtrlServoValve*>(FindWidget('S', 1))) {
        servo->SetTarget(s.GetFloat(kLPServoTarget));
        // Frame 0 is off, 1 is on and raising, 2 is on and not raising.
        const int frame = s.GetInt(kLPServoOn) == 0 ? 0 : (s.GetInt(kLPServoRaising) != 0 ? 1 : 2);
        SetFrame(servo, frame);
    }
    auto* t1 = static_cast<CMCCtrlLPPressure*>(FindWidget('T', 1));
    auto* t2 = static_cast<CMCCtrlLPPressure*>(FindWidget('T', 2));
    // Both gauges are updated together; if either were absent, neither would be.
    if (t1 && t2) {
        t1->SetReading(s.GetFloat(kLPPressure), CMCCtrlLPPressure::KIND_TRANSDUCER);
        t2->SetReading(s.GetFloat(kVacuumGauge), CMCCtrlLPPressure::KIND_VACUUM_GAUGE);
        QueueRedraw(t1);
        QueueRedraw(t2);
    }
    // One alarm flag from the record applies to every port chamber.
    const bool alarm = s.GetInt(kIndicatorGb) != 0;
    for (WORD n = 1; n <= kLPPortCount; ++n) {
        auto* chamber = static_cast<CMCCtrlLPChamber*>(FindWidget('C', n));
        // Layouts A and C have chambers 1 and 2 only, so higher numbers are skipped.
        if (!chamber)
            continue;
        const INT state = s.GetLPPortState(n);
        chamber->SetPortState(state != 0, alarm);
        // States 0 and 1 map to frames 0 and 1; any other value shows frame 2.
        SetFrame(chamber, state == 0 ? 0 : (state == 1 ? 1 : 2));
    }
}

void CManualControlViewT300::OnManualStatusPart2(const BYTE* part) {
    m_status.SetPart2(part);
    const CManualStatus& s = m_status;
    if (CMCCtrlBitmap* n = FindWidget('N', 1))
        SetFrame(n, s.GetHPLimitFrame());
    if (auto* t3 = static_cast<CMCCtrlLPPressure*>(FindWidget('T', 3))) {
        t3->SetReading(s.GetFloat(kHPPressure), CMCCtrlLPPressure::KIND_HIGH_PRESSURE);
        QueueRedraw(t3);
    }
    if (auto* pump = static_cast<CMCCtrlServoPump*>(FindWidget('U', 1))) {
        pump->SetPumpState(s.GetInt(kHPPumpTargetMode) != 0, s.GetFloat(kHPPumpTarget),
                           s.GetInt(kHPPumpRateMode) != 0, s.GetFloat(kHPPumpRate),
                           s.GetInt(kHPPumpFixedPowerMode) != 0, s.GetInt(kHPPumpPower));
        // A stopped pump shows frame 0 whatever its direction field holds.
        const int frame = s.GetInt(kHPPumpRunning) == 0 ? 0 : (s.GetInt(kHPPumpDirection) != 0 ? 1 : 2);
        SetFrame(pump, frame);
    }
}

void CManualControlViewT300::OnManualStatusPart3(const BYTE* part) {
    m_status.SetPart3(part);
    // Layouts A and B have no M1, so there the part is stored but nothing is shown.
    if (auto* m = static_cast<CMCCtrlTemperature*>(FindWidget('M', 1))) {
        m->SetReading(m_status.GetFloat(kMercuryTemperature));
        QueueRedraw(m);
    }
}

// Draws what the three part handlers queued, once for the whole record.
void CManualControlViewT300::OnManualStatusDone() {
    FlushRedraws();
}
