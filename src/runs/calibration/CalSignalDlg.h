#pragma once
// The small modal dialog in which the operator types the true value of a calibration signal for
// one point of one channel of the hardware calibration window. It edits the value the window
// prepared (the point's present value with the point's formatter); on OK the window sends the
// edited value as the new point. The vacuum-gauge, transducer and temperature channels have a
// second template with a button that puts the unit's default (-1) into the field, hidden for the
// temperature channel.
#include "core/units/FormattedNumeric.h"
#include "forms/views/MessageFormDlg.h"

class CCalHWInstDlg;
template <class T> class CMMNumericEditField;
struct zEvent;

class CCalSignalDlg : public CMessageFormDlg {
public:
    static constexpr UINT kTemplate = 30001;
    static constexpr UINT kCapacitanceTemplate = 1137;
    static constexpr int kChannelName = 1003;
    static constexpr int kPointCaption = 1034;
    static constexpr int kValueField = 1046;
    static constexpr int kDefaultButton = 1047;
    static constexpr int kUnitLabel = 1060;
    static constexpr UINT kIdsFirstPoint = 2281;
    static constexpr UINT kIdsSecondPoint = 2280;
    static constexpr UINT kIdsSinglePoint = 30041;
    static constexpr UINT kIdsPoint = 2282;
    static constexpr UINT kIdsFirstUnitText = 30116;

    // The value is the caller's; channel 0 to 10, kind 0 first point, 1 second, 2 single.
    CCalSignalDlg(CCalHWInstDlg* form, TFormattedNumeric<double>* value, WORD channel, WORD kind);

    // 30001 for the vacuum gauge, the three transducers and the temperature; 1137 for the
    // capacitance channels.
    static UINT TemplateOf(int channel);
    // The point's caption followed by ":".
    static CStr PointCaption(int kind);
    // The unit text of a value without units.
    static CStr UnitText(int channel);

    bool AttachFields() override;
    INT OnDefaultButton(zEvent* event);

    CMMNumericEditField<double>* GetEntryField() const { return m_entry; }
    WORD GetChannel() const { return m_channel; }
    WORD GetKind() const { return m_kind; }

private:
    CCalHWInstDlg* m_form;
    WORD m_channel;
    WORD m_kind;
    CMMNumericEditField<double>* m_entry = nullptr;
};
