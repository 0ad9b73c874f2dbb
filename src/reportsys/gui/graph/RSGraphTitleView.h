#pragma once
// The title and subtitle above a graph's plot: measured in their own styles, centred between
// the plot's left and right edges above everything stacked on top of the plot.
#include "core/text/Str.h"
#include "platform/window/Geometry.h"

#include <vector>

class CDC;
class CReportTextData;

class CRSGraphTitleView {
public:
    CRSGraphTitleView(CReportTextData* title, CReportTextData* subtitle);

    void Measure(CDC* dc);
    // The plot rectangle the title centres on.
    void SetRect(int left, int bottom, int right, int top);
    // topStack: the height of what sits between the plot and the title.
    void Draw(CDC* dc, int topStack) const;

    int GetHeight() const { return m_height; }
    int GetWidth() const { return m_width; }
    int GetBlockHeight() const { return m_blockHeight; }
    const CStr& GetTitleText() const;
    const CStr& GetSubtitleText() const;

private:
    CReportTextData* m_title;
    CReportTextData* m_subtitle;
    int m_height = 0;
    int m_width = 0;
    int m_blockHeight = 0;
    int m_titleWidth = 0;
    int m_subtitleWidth = 0;
    std::vector<CStr> m_lines;
    std::vector<int> m_lineHeights;
    int m_left = 0;
    int m_right = 0;
    int m_bottom = 0;
    int m_top = 0;
};
