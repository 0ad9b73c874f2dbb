/*
 * Lets the operator edit a number that belongs to the caller. The constructor chooses the template
 * by channel and adds the entry field and, where the template has one, the default button;
 * AttachFields writes the texts once there is a window. The button and the entry's own check both
 * accept the unit's default, so typing it and pressing the button lead to the same result.
 */
#include "runs/calibration/CalSignalDlg.h"

#include "forms/fields/MMButtonField.h"
#include "forms/fields/MMNumericEditField.h"
#include "platform/window/WinConst.h"
#include "platform/window/Wnd.h"
#include "runs/calibration/CalChannels.h"
#include "runs/calibration/CalHWInstDlg.h"

namespace {

// Decides both the template and whether a button field is added, so the two cannot disagree about
// the control being there.
bool HasDefaultButton(int channel) {
    return channel == 4 || channel == 5 || channel == 8 || channel == 9 || channel == 10;
}

// The entry also takes the unit's default for the point, which lies outside the point's range:
// the default button would otherwise leave OK disabled for good.
class CCalPointField : public CMMNumericEditField<double> {
public:
    CCalPointField(int controlId, TFormattedNumeric<double>* value, double defaultValue)
        : CMMNumericEditField<double>(controlId, value, CCalSignalDlg::kPointCaption,
                                      CCalSignalDlg::kUnitLabel),
          m_default(defaultValue) {}

    // Only FIELD_ERROR_NUMBER can be excused; other codes pass through. Both numbers are compared
    // as displayed, because typed text carries no more digits than the format shows: with a
    // default of -1, an entry of -1.00 is accepted.
    int Validate() override {
        double parsed = 0.0;
        const int code = ParseValue(parsed);
        if (code == FIELD_ERROR_NUMBER && GetValue().GetFormatter().DisplayedValue(parsed) ==
                                              GetValue().GetFormatter().DisplayedValue(m_default))
            return FIELD_ERROR_NONE;
        return code;
    }

private:
    double m_default;
};

} // namespace

CCalSignalDlg::CCalSignalDlg(CCalHWInstDlg* form, TFormattedNumeric<double>* value, WORD channel, WORD kind)
    : CMessageFormDlg(form, TemplateOf(channel)), m_form(form), m_channel(channel), m_kind(kind) {
    // The same call as in OnDefaultButton, so the value excused by Validate is the one the button
    // enters. Without a form, -1 is used.
    const double defaultValue = form ? form->MakePointValue(channel, kind, true).GetValue() : -1.0;
    m_entry = new CCalPointField(kValueField, value, defaultValue);
    if (!AddField(m_entry)) {
        // The other methods test m_entry for null, so a field that was not added must not stay
        // reachable. The dialog then gets no default button either.
        m_entry = nullptr;
        return;
    }
    SetCurrentField(m_entry);
    if (!HasDefaultButton(channel))
        return;
    auto* button = new CMMButtonField(kDefaultButton);
    if (AddField(button))
        button->Subscribe(this, &CCalSignalDlg::OnDefaultButton, FIELD_EVENT_CLICK, 0, 0);
}

UINT CCalSignalDlg::TemplateOf(int channel) {
    return HasDefaultButton(channel) ? kTemplate : kCapacitanceTemplate;
}

CStr CCalSignalDlg::PointCaption(int kind) {
    const UINT id = kind == 0   ? kIdsFirstPoint
                    : kind == 1 ? kIdsSecondPoint
                    : kind == 2 ? kIdsSinglePoint
                                : kIdsPoint;
    return CStr(CStr(id).Value() + u":");
}

// The unit texts have consecutive ids in channel order: channel 4 gives 30116 + 4 = 30120. A
// channel outside the range gives an empty text instead of some unrelated string.
CStr CCalSignalDlg::UnitText(int channel) {
    if (channel < 0 || channel > NCalChannels::kTemperature)
        return CStr();
    return CStr(static_cast<UINT>(kIdsFirstUnitText + channel));
}

bool CCalSignalDlg::AttachFields() {
    const bool attached = CMessageFormDlg::AttachFields();
    // The texts below go to controls, which exist only with the window.
    if (!GetSafeHwnd())
        return attached;
    if (m_form)
        SetDlgItemText(kChannelName, CStr(m_form->GetChannelLabelId(m_channel)).Value().c_str());
    // A value with units is left alone here: the entry field was given the unit label's id when it
    // was made.
    if (m_entry && m_entry->GetValue().GetFormatter().GetUnits().IsEmpty())
        SetDlgItemText(kUnitLabel, UnitText(m_channel).Value().c_str());
    SetDlgItemText(kPointCaption, PointCaption(m_kind).Value().c_str());
    // The temperature has no default to fall back on.
    const SCalChannel* channel = NCalChannels::Find(m_channel);
    if (channel && channel->item == 12)
        ShowControl(kDefaultButton, false);
    return attached;
}

INT CCalSignalDlg::OnDefaultButton(zEvent* /*event*/) {
    // A kind above 2 is no point that has a default, so the entry keeps its number. Each path
    // returns 1.
    if (m_kind > 2 || !m_entry || !m_form)
        return 1;
    const TFormattedNumeric<double> fallback = m_form->MakePointValue(m_channel, m_kind, true);
    m_entry->SetNumber(fallback.GetValue());
    // The default lies outside the point's range and is still a value to send.
    m_entry->SetValid(true, FIELD_ERROR_NONE, true);
    return 1;
}
