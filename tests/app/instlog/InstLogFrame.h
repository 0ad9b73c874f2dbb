#pragma once
// A view frame holding one window of a unit's event log, as the log's command opens it; the view
// is null when the log made none.
#include "app/instlog/InstLog.h"
#include "app/instlog/InstLogView.h"
#include "forms/views/MMViewFrame.h"

class CInstLogFrame : public CMMViewFrame {
public:
    explicit CInstLogFrame(CInstLog* log) : m_log(log) {}
    bool OnCreateChild() override {
        view = dynamic_cast<CInstLogView*>(m_log->CreateView(this, RECT{}, 0));
        return view != nullptr;
    }
    CInstLogView* view = nullptr;

private:
    CInstLog* m_log;
};
