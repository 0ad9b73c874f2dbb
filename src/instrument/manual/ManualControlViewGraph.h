#pragma once
// A manual-control view whose widgets come from a character layout. The widgets are kept in the
// layout's reading order (top row first, left to right), which is also the order the arrow keys
// (wrapping) and Tab (not wrapping) visit them in.
#include "instrument/manual/ManualControlViewBase.h"

#include <vector>

class CManualControlViewGraph : public CManualControlViewBase {
public:
    CManualControlViewGraph(CMMViewFrame* frame, const RECT& rect);
    // Deletes every widget.
    ~CManualControlViewGraph() override;

    // Places the prototypes' widgets by the layout (rows ended by null; prototypes ended by null),
    // replacing every widget placed before.
    void BuildFromLayout(const char* const* layout, CMCControl* const* prototypes);

    int WidgetAbove(int index) override { return Backwards(index); }
    int WidgetBelow(int index) override { return Forwards(index); }
    int WidgetLeft(int index) override { return Backwards(index); }
    int WidgetRight(int index) override { return Forwards(index); }
    int NextTabWidget(int index) override;
    int PrevTabWidget(int index) override;
    CMCControl* GetWidget(int index) const override;
    int GetWidgetCount() const override { return static_cast<int>(m_widgets.size()); }
    void SetOperable(bool operable) override;

private:
    void DeleteWidgets();
    bool IsUsableAt(int index) const;
    int Backwards(int index) const;
    int Forwards(int index) const;

    std::vector<CMCControl*> m_widgets;
};
