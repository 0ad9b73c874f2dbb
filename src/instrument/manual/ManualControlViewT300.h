#pragma once
// The schematic of this instrument: it makes one prototype per layout letter, picks the layout by
// the unit's model code, and follows the unit through its manual status record, whose fields set
// the widgets' frames, fills and readings. Changed widgets are drawn once the whole record has
// been handled. Manual control on the unit's configuration makes the view active and operable.
#include "app/OptionKeyNotify.h"
#include "core/units/BaseUnitsNotify.h"
#include "instrument/InstConfigNotify.h"
#include "instrument/manual/ManualControlViewGraph.h"
#include "link/CommManual.h"
#include "link/ManualStatus.h"

#include <memory>

class CInstConfigT410;
class CMCCtrl3WayValve;
class CMCCtrlBitmap;
class CMCCtrlLPChamber;
class CMCCtrlLPPressure;
class CMCCtrlServoPump;
class CMCCtrlServoValve;
class CMCCtrlTemperature;
class CMCCtrlValveT3;
class CMCRedWarningCtrl;

class CManualControlViewT300 : public CManualControlViewGraph,
                               public CManualSnk,
                               public COptionKeyNotify,
                               public CBaseUnitsNotify,
                               public CInstConfigNotify {
public:
    static constexpr UINT kIdsWarning = 30027;
    static constexpr UINT kIdsRunDisturbed = 5143;
    static constexpr int kPrototypeCount = 29;

    // Made with new; the view deletes itself when its window goes.
    CManualControlViewT300(CMMViewFrame* frame, CCommManual* channel, std::shared_ptr<CInstConfigT410> config,
                           const RECT& rect);
    ~CManualControlViewT300() override;

    void OnManualStatusPart1(const BYTE* part) override;
    void OnManualStatusPart2(const BYTE* part) override;
    void OnManualStatusPart3(const BYTE* part) override;
    void OnManualStatusDone() override;
    void OnManualControl(bool on) override;
    void OnUnitChanged(CUnitsType family, short code) override;
    void OnOptionKey(int /*flag*/, int /*state*/) override {}

    // The clone with that number of the prototype of letter; null when the layout has none.
    CMCCtrlBitmap* FindWidget(char letter, WORD key) const;
    bool IsWarningShown() const { return m_warningShown; }
    bool IsOlderModel() const { return m_olderModel; }

protected:
    // While a run uses the unit (an analysis, a calibration, a service test), asks whether to
    // operate anyway, naming the run.
    bool AskBeforeOperating() override;

private:
    void ApplyManualControl(bool on);
    void SetFrame(CMCCtrlBitmap* widget, int frame);

    CMCCtrlValveT3* m_valve = nullptr;
    CMCCtrl3WayValve* m_threeWay = nullptr;
    CMCCtrlServoValve* m_servo = nullptr;
    CMCCtrlServoPump* m_pump = nullptr;
    CMCCtrlBitmap* m_indicatorR = nullptr;
    CMCCtrlBitmap* m_indicatorG = nullptr;
    CMCCtrlBitmap* m_indicatorP = nullptr;
    CMCCtrlLPChamber* m_chamber = nullptr;
    CMCCtrlBitmap* m_symbolB = nullptr;
    CMCCtrlBitmap* m_symbolA = nullptr;
    CMCCtrlLPPressure* m_pressure = nullptr;
    CMCCtrlBitmap* m_symbolY = nullptr;
    CMCCtrlBitmap* m_symbolX = nullptr;
    CMCCtrlBitmap* m_indicatorN = nullptr;
    CMCCtrlTemperature* m_temperature = nullptr;
    CMCRedWarningCtrl* m_warning = nullptr;
    bool m_warningShown = false;
    bool m_olderModel = false;
    CManualStatus m_status;
};
