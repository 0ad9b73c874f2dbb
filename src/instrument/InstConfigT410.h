#pragma once
// The configuration of one unit of this instrument family: the base configuration plus the model
// (INI key "Model", else "InstType") and its code, the low- and high-pressure busy flags, the
// two calibration dates and the information dialog.
//
// Model codes: "T410" 4, "T415" 5, "T420" 6, "T430" 7, any other text 8 (not recognised; the
// unit start-up replaces it from what the unit reports). Everything model-dependent is decided by
// the three predicates below, which code 8 satisfies none of.
#include "core/runtime/DateTime.h"
#include "instrument/InstConfigBase.h"
#include "link/DT2Pressure.h"

constexpr int kModelCodeUnknown = 8;

int ModelCodeOf(const CStr& model);
// "T410" to "T430" for codes 4 to 7, else empty.
CStr ModelStringOf(int modelCode);
// Four low-pressure and two high-pressure ports (otherwise two and one).
inline bool IsFourPortModel(int code) {
    return code == 5 || code == 7;
}
inline bool IsHighRangeModel(int code) {
    return code == 6 || code == 7;
}
inline bool IsLowRangeModel(int code) {
    return code == 4 || code == 5;
}

class CInstConfigT410 : public CInstConfigBase {
public:
    static constexpr UINT kInfoTemplate = 30028;

    explicit CInstConfigT410(WORD unit, CEventServer* commandServer = nullptr);
    ~CInstConfigT410() override;

    // The whole unit: both sides.
    void SetBusy() override;
    void ClearBusy() override;
    void SetLPBusy();
    void ClearLPBusy();
    void SetHPBusy();
    void ClearHPBusy();
    bool IsLPBusy() const { return m_lpBusy != 0; }
    bool IsHPBusy() const { return m_hpBusy != 0; }

    void ShowInfoDialog() override;

    int GetModelCode() const { return m_modelCode; }
    // The highest pressure the unit's high-pressure side reaches: the top of the pressure range
    // (61,000) on the high-range models, else 33,500.
    DT2Pressure GetMaxPressure() const;
    void SetModelCode(int code) { m_modelCode = code; }
    const CStr& GetModel() const { return m_model; }

    const CDateTime& GetLastCalibrationDate() const { return m_lastCalibration; }
    void SetLastCalibrationDate(const CDateTime& date) { m_lastCalibration = date; }
    const CDateTime& GetServoCalibrationDate() const { return m_servoCalibration; }
    void SetServoCalibrationDate(const CDateTime& date) { m_servoCalibration = date; }
    bool HasCalibrationDates() const { return !m_lastCalibration.IsNull() && !m_servoCalibration.IsNull(); }

private:
    CDateTime m_lastCalibration;
    CDateTime m_servoCalibration;
    int m_modelCode = kModelCodeUnknown;
    CStr m_model;
    BYTE m_lpBusy = 0;
    BYTE m_hpBusy = 0;
};
