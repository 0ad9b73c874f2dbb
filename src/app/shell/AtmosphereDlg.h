#pragma once
// The atmospheric pressure and whether the transducer offset is set at the start of an analysis
// (form 30023). The dialog works on copies; the caller takes them back after OK.
#include "app/shell/DAtmosphericPress.h"
#include "forms/views/MessageFormDlg.h"

class CAtmosphereDlg : public CMessageFormDlg {
public:
    static constexpr UINT kTemplateId = 30023;
    static constexpr int kPressureControl = 101;
    static constexpr int kPressureLabelControl = 102;
    static constexpr int kPressureUnitsControl = 103;
    static constexpr int kXdcrOffsetControl = 104;

    CAtmosphereDlg(CWnd* parent, const DAtmosphericPress& pressure, WORD setXdcrOffset);

    const DAtmosphericPress& GetPressure() const { return m_pressure; }
    WORD GetSetXdcrOffset() const { return static_cast<WORD>(m_setXdcrOffset != 0 ? 1 : 0); }

private:
    DAtmosphericPress m_pressure;
    short m_setXdcrOffset;
};
