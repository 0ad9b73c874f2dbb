/*
 * Binds two form fields to the dialog's own copies of the pressure and the offset flag, which is
 * first reduced to 0 or 1 for the check box.
 */
#include "app/shell/AtmosphereDlg.h"

#include "forms/fields/MMCheckField.h"
#include "forms/fields/MMNumericEditField.h"

CAtmosphereDlg::CAtmosphereDlg(CWnd* parent, const DAtmosphericPress& pressure, WORD setXdcrOffset)
    : CMessageFormDlg(parent, kTemplateId), m_pressure(pressure),
      m_setXdcrOffset(static_cast<short>(setXdcrOffset != 0 ? 1 : 0)) {
    AddField(new CMMNumericEditField<double>(kPressureControl, &m_pressure, kPressureLabelControl,
                                             kPressureUnitsControl));
    AddField(new CMMCheckField(kXdcrOffsetControl, &m_setXdcrOffset));
}
