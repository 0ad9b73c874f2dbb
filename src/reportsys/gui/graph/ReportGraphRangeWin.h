#pragma once
// The graph window of the interactive report editors: two blue range lines (a lower and an upper
// x value on the first bottom axis) that the operator drags, and marks on single points of the
// first curve set with Ctrl+click; both are reported to the owner.
#include "reportsys/gui/graph/ReportGraphWin.h"

#include <functional>
#include <vector>

// The owner's side of a range window.
class CReportGraphRangeWinNotify {
public:
    virtual ~CReportGraphRangeWinNotify() = default;
    virtual void OnRangeNotice() {}
    // final is 0 while a line is dragged and 1 when it is let go (and for a mark).
    virtual void OnRangeChanged(void* cookie, int final, double lower, double upper,
                                const std::vector<WORD>& marks) = 0;
};

class CReportGraphRangeWin : public CReportGraphWin {
public:
    using RangeCallback = std::function<void(void* cookie, int final, double lower, double upper)>;
    using MarksCallback = std::function<void(void* cookie, const std::vector<WORD>& marks)>;
    enum EDrag { kIdle = 0, kOverStart = 1, kOverEnd = 2, kDragStart = 3, kDragEnd = 4 };
    // A line is hit within this many units of it.
    static constexpr int kLineReach = 2;
    // Lines beyond the displayed range stand in a zone this far outside the plot edge.
    static constexpr int kZoneNear = 1;
    static constexpr int kZoneFar = 7;
    static constexpr int kZoneLine = 3;
    // A Ctrl+click marks the nearest point closer than this in each direction.
    static constexpr int kMarkReach = 5;

    CReportGraphRangeWin() = default;

    void SetRange(double start, double end, void* cookie, RangeCallback callback);
    void SetMarksCallback(void* cookie, MarksCallback callback);
    void SetOwnerNotify(CReportGraphRangeWinNotify* notify, void* cookie);

    bool GetExtraAxisRange(CRSGraphAxisView* axis, double& low, double& high) override;
    void DrawGraph(CDC* dc) override;

    // 1 over the start line, 2 over the end line, 0 elsewhere.
    int HitTest(POINT point) const;
    int GetDragState() const { return m_drag; }
    double GetRangeStart() const { return m_start; }
    double GetRangeEnd() const { return m_end; }
    const std::vector<WORD>& GetMarks() const { return m_marks; }

protected:
    void OnButtonDown(UINT flags, POINT point) override;
    void OnMouseMoved(UINT flags, POINT point) override;
    void OnButtonUp(UINT flags, POINT point) override;

private:
    // Where a line lies: its pixel, and -1 or 1 when it is beyond the left or right plot edge.
    bool LinePixel(double value, int& pixel, int& beyond) const;
    void DrawRangeLine(CDC* dc, double value, int which) const;
    void Notify(int final);
    void ToggleNearestPoint(POINT point);
    double ValueAt(int x) const;
    void Idle(POINT point);

    double m_start = 0;
    double m_end = 0;
    std::vector<WORD> m_marks;
    void* m_cookie = nullptr;
    RangeCallback m_callback;
    void* m_marksCookie = nullptr;
    MarksCallback m_marksCallback;
    CReportGraphRangeWinNotify* m_owner = nullptr;
    void* m_ownerCookie = nullptr;
    int m_drag = kIdle;
};
