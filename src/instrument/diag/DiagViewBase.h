#pragma once
// The diagnostics window's drawing: each item of a unit's diagnostics record as a tile; tiles flow
// left to right and wrap like words. A right click on a tile opens its menu, whose one entry resets
// that item. The view holds the record weakly: once the record is gone it draws its background only
// and ignores clicks.
#include "core/units/BaseUnitsNotify.h"
#include "forms/views/MMDrawView.h"
#include "instrument/diag/DiagData.h"

#include <memory>
#include <vector>

class CDiagViewBase : public CMMDrawView, public CDiagData::CObserver, public CBaseUnitsNotify {
public:
    static constexpr int kGap = 15;
    static constexpr UINT kResetCommand = 3568;

    CDiagViewBase(const std::shared_ptr<CDiagData>& data, CMMViewFrame* frame, const RECT& rect,
                  COLORREF background);
    ~CDiagViewBase() override;

    // The tiles' rectangles in index order for a client area of that width: a tile that does not
    // fit beside the one before starts a new row below the tallest tile of the row so far.
    static std::vector<RECT> LayoutTiles(const CDiagData& data, int width);

    void OnDiagChanged() override;
    void OnUnitsChanged() override;
    void Draw(CDC* dc) override;
    // A point of the client area: the menu of the tile under it.
    void OnRButtonUp(UINT flags, POINT point);
    void OnMenuCommand(UINT id);
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void RestoreFocus() override;

    std::shared_ptr<CDiagData> GetData() const { return m_data.lock(); }

private:
    CStr m_spare;
    std::weak_ptr<CDiagData> m_data;
};
