#pragma once
// How a form that changes inputs of the reduction (the mercury, the blank correction, the reduction
// options, the item's range) tells an interactive editor to prepare its data again. Both
// notifications do nothing here; an editor overrides them.
#include "hgreports/editors/ReportIntrusionOptionsEditor.h"

class CT2PreparedDataMonitor {
public:
    CT2PreparedDataMonitor() : m_forward(*this) {}
    virtual ~CT2PreparedDataMonitor() = default;
    CT2PreparedDataMonitor(const CT2PreparedDataMonitor&) = delete;
    CT2PreparedDataMonitor& operator=(const CT2PreparedDataMonitor&) = delete;

    // An input of the reduction changed: prepare again and show the new data.
    virtual int OnDataInputsChanged(int /*argument*/) { return 0; }
    // The range or its kind changed: show the new range, then as OnDataInputsChanged.
    virtual int OnRangeInputsChanged(int /*argument*/) { return 0; }

    // The observer the intrusion-options page takes; it passes every notice on to this monitor.
    IIntrusionOptionsObserver* AsIntrusionOptionsObserver() { return &m_forward; }

private:
    class CForward : public IIntrusionOptionsObserver {
    public:
        explicit CForward(CT2PreparedDataMonitor& monitor) : m_monitor(monitor) {}
        void OnFieldChanged(int value) override { m_monitor.OnDataInputsChanged(value); }
        void OnRangeChanged(int value) override { m_monitor.OnRangeInputsChanged(value); }

    private:
        CT2PreparedDataMonitor& m_monitor;
    };

    CForward m_forward;
};
