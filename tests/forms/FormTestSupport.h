#pragma once
// Shared pieces of the form framework's tests: a recording message service, an event log, and the
// form that most dialog tests drive through its controls.
#include "core/runtime/UserMessage.h"
#include "core/text/CharFilter.h"
#include "core/units/FormattedNumeric.h"
#include "forms/fields/MMCheckField.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/fields/MMRadioField.h"
#include "forms/fields/MMTextEditField.h"
#include "forms/views/MessageFormDlg.h"
#include "platform/window/SimulatedInput.h"
#include "res/forms.h"

#include <utility>
#include <vector>

// Notes every message the program tries to show.
class CRecordingMessages : public IUserMessageService {
public:
    CRecordingMessages() : m_previous(InstallUserMessageService(this)) {}
    ~CRecordingMessages() override { InstallUserMessageService(m_previous); }
    CRecordingMessages(const CRecordingMessages&) = delete;
    CRecordingMessages& operator=(const CRecordingMessages&) = delete;

    int Show(int /*kind*/, const CStr& text, HWND /*parent*/, DWORD /*flags*/) override {
        texts.push_back(text);
        return 0;
    }

    std::vector<CStr> texts;

private:
    IUserMessageService* m_previous;
};

// The events a field raised: {kind, id}.
class CEventLog {
public:
    void Watch(CEventServer& server, DWORD kind) {
        m_kind = kind;
        server.Subscribe(this, &CEventLog::OnEvent, kind, 0, 0);
    }
    INT OnEvent(zEvent* event) {
        events.emplace_back(m_kind, event->id);
        return 0;
    }
    std::size_t Count() const { return events.size(); }

    std::vector<std::pair<DWORD, DWORD>> events;

private:
    DWORD m_kind = 0;
};

// Counts per kind; one log per kind keeps the kinds apart.
struct SFieldEvents {
    CEventLog clicks;
    CEventLog committed;
    CEventLog validChanges;

    void Watch(CEventServer& server) {
        clicks.Watch(server, FIELD_EVENT_CLICK);
        committed.Watch(server, FIELD_EVENT_COMMITTED);
        validChanges.Watch(server, FIELD_EVENT_VALID_CHANGE);
    }
};

// A pressure between 0 and 100 without unit, shown with one decimal.
inline const TFormatter<double>& TestPressureFormatter() {
    static const TFormatter<double> formatter(UnitExpression(), 0.0, 100.0, 5.0,
                                              SNumberFormat{8, 1, NUMBER_FIXED},
                                              SNumberFormat{0, 1, NUMBER_FIXED});
    return formatter;
}

struct STestData {
    CStr name = u"Alpha";
    TFormattedNumeric<double> pressure{TestPressureFormatter()};
    short useLimit = 0;
    CStr limit = u"7";
    unsigned short mode = 0;
    CStr detail = u"d";
    CStr count = u"3";
};

// The test form: a text, a number with label and units, a check box enabling a text, a radio group
// whose second button enables a text, and a required text.
class CTestForm : public CMessageFormDlg {
public:
    explicit CTestForm(STestData& data, UINT templateId = IDD_TEST_FORM)
        : CMessageFormDlg(nullptr, templateId) {
        name = Add(new CMMTextEditField(IDC_TEST_NAME, &data.name, 0, IDC_TEST_NAME_LABEL, 0));
        pressure = Add(new CMMNumericEditField<double>(IDC_TEST_PRESSURE, &data.pressure,
                                                       IDC_TEST_PRESSURE_LABEL, IDC_TEST_PRESSURE_UNITS));
        useLimit = Add(new CMMCheckField(IDC_TEST_USE_LIMIT, &data.useLimit));
        limit = Add(new CMMTextEditField(IDC_TEST_LIMIT, &data.limit));
        useLimit->EnableWhenChecked(limit, false);
        mode = Add(new CMMRadioField(IDC_TEST_MODE_A, IDC_TEST_MODE_C, &data.mode));
        detail = Add(new CMMTextEditField(IDC_TEST_MODE_DETAIL, &data.detail));
        mode->EnableWhenSelected(detail, IDC_TEST_MODE_B);
        count = Add(new CMMTextEditField(IDC_TEST_COUNT, &data.count, 0, CHARS_PRINTABLE, 0, 0));
    }

    // Builds the window modeless and makes it the active window, as a person would see it.
    void Open() {
        CreateModeless(nullptr);
        NPlatform::ActivateForTest(this);
    }

    template <class T> T* Add(T* field) { return AddField(field) ? field : nullptr; }

    CMMTextEditField* name = nullptr;
    CMMNumericEditField<double>* pressure = nullptr;
    CMMCheckField* useLimit = nullptr;
    CMMTextEditField* limit = nullptr;
    CMMRadioField* mode = nullptr;
    CMMTextEditField* detail = nullptr;
    CMMTextEditField* count = nullptr;
};

// Focuses a control as a click would, and lets the focus messages arrive.
inline void FocusControl(CWnd& form, int controlId) {
    if (CWnd* control = form.GetDlgItem(controlId))
        control->SetFocus();
    NPlatform::ProcessUiEvents();
}

// Replaces the control's text as typing over a selection would.
inline void TypeInto(CWnd& form, int controlId, std::u16string_view text) {
    FocusControl(form, controlId);
    NPlatform::SimulateTyping(text);
    NPlatform::ProcessUiEvents();
}

inline std::u16string ControlText(CWnd& form, int controlId) {
    CWnd* control = form.GetDlgItem(controlId);
    return control ? control->GetWindowText() : std::u16string();
}
