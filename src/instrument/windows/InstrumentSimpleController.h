#pragma once
// The plain unit windows: a frame of up to three panes, each made by its factory when the window
// opens. The first pane takes what the others leave; the third sits below it and the second at
// the bottom.
#include "forms/views/InstrumentSystemFrame.h"
#include "instrument/windows/InstrumentControllerBase.h"

#include <functional>

class CWnd;

struct SUnitPane {
    // The pane window in the frame, or null.
    std::function<CWnd*(CWnd* parent, const RECT& rect)> factory;
    int height = 0;
    int width = 0; // only the first pane's counts
};

class CInstrumentSimpleController : public CInstrumentControllerBase {
public:
    // Registers at once: a window open at the last program end opens again now.
    CInstrumentSimpleController(std::shared_ptr<CInstConfigBase> config, const SUnitWindowDesc& desc,
                                SUnitPane first, SUnitPane second = {}, SUnitPane third = {});

    CInstrumentSystemFrame* CreateFrame() override;
    int GetPreferredWidth() const override { return m_panes[0].width; }
    int GetPreferredHeight() const override { return m_panes[0].height; }
    const SUnitPane& GetPane(int index) const { return m_panes[index]; }

private:
    SUnitPane m_panes[3];
};

class CInstrumentSimpleFrame : public CInstrumentSystemFrame {
public:
    explicit CInstrumentSimpleFrame(CInstrumentSimpleController* controller);

    bool OnCreateChild() override;
    void OnSizeHook(UINT type, int cx, int cy) override;
    void OnCloseHook() override;
    void OnDestroyHook() override;
    int GetExtraWidth() override { return 0; }
    int GetExtraHeight() override { return 0; }
    // Relays the frame out with the second pane at the new height.
    void SetSecondPaneHeight(int height);
    CWnd* GetPaneWindow(int index) const { return m_windows[index]; }

private:
    void Layout();

    CInstrumentSimpleController* m_simple;
    CWnd* m_windows[3] = {};
    int m_heights[3] = {};
};
