/*
 * Measures and draws the text block above a plot. Measure selects the font of each text item,
 * works out the sizes and keeps the subtitle's lines with their heights; Draw then relies on those
 * sizes and on the rectangle from SetRect, so both must have run after a change of text, font or
 * plot. Either item may be null and then counts as an empty text.
 */
#include "reportsys/gui/graph/RSGraphTitleView.h"

#include "platform/window/DeviceContext.h"
#include "platform/window/WinConst.h"
#include "reportsys/model/ReportTextData.h"

#include <algorithm>

namespace {

// The getters return a reference, so a missing item needs an object that outlives the call.
const CStr kNoText;

// Splits at line feeds and drops one carriage return before them. The part after the last line
// feed always counts: "a\r\nb\n" gives "a", "b" and an empty line.
std::vector<CStr> SplitLines(const CStr& text) {
    std::vector<CStr> lines;
    const std::u16string& value = text.Value();
    std::size_t start = 0;
    while (start <= value.size()) {
        const std::size_t end = value.find(u'\n', start);
        std::u16string line =
            value.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
        if (!line.empty() && line.back() == u'\r')
            line.pop_back();
        lines.emplace_back(line);
        if (end == std::u16string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

} // namespace

CRSGraphTitleView::CRSGraphTitleView(CReportTextData* title, CReportTextData* subtitle)
    : m_title(title), m_subtitle(subtitle) {}

const CStr& CRSGraphTitleView::GetTitleText() const {
    return m_title ? m_title->GetText() : kNoText;
}

const CStr& CRSGraphTitleView::GetSubtitleText() const {
    return m_subtitle ? m_subtitle->GetText() : kNoText;
}

// A title 16 units high gives a block of 16 * 5 / 4 + 16 / 4 = 24; an empty title gives 0, so the
// subtitle moves up into its place.
void CRSGraphTitleView::Measure(CDC* dc) {
    m_blockHeight = 0;
    m_titleWidth = 0;
    m_subtitleWidth = 0;
    m_lines.clear();
    m_lineHeights.clear();
    int subtitleHeight = 0;
    if (m_title && !m_title->GetText().IsEmpty()) {
        ReportFontStyle font = m_title->GetFont();
        font.SelectInto(dc);
        const CSize extent = dc->GetTextExtent(m_title->GetText().Value());
        font.RestoreFrom(dc);
        // The title line with a quarter line of air above and below it.
        m_blockHeight = extent.cy * 5 / 4 + extent.cy / 4;
        m_titleWidth = extent.cx;
    }
    if (m_subtitle && !m_subtitle->GetText().IsEmpty()) {
        ReportFontStyle font = m_subtitle->GetFont();
        font.SelectInto(dc);
        for (const CStr& line : SplitLines(m_subtitle->GetText())) {
            // An empty line has no height of its own, so a space is measured instead to keep the
            // gap.
            const CSize extent = dc->GetTextExtent(line.IsEmpty() ? std::u16string_view(u" ") : line.Value());
            m_lines.push_back(line);
            m_lineHeights.push_back(extent.cy);
            subtitleHeight += extent.cy;
            if (!line.IsEmpty())
                m_subtitleWidth = std::max(m_subtitleWidth, static_cast<int>(extent.cx));
        }
        font.RestoreFrom(dc);
    }
    m_height = m_blockHeight + subtitleHeight;
    m_width = std::max(m_titleWidth, m_subtitleWidth);
}

void CRSGraphTitleView::SetRect(int left, int bottom, int right, int top) {
    m_left = left;
    m_bottom = bottom;
    m_right = right;
    m_top = top;
}

void CRSGraphTitleView::Draw(CDC* dc, int topStack) const {
    if (m_height <= 0)
        return;
    const int centre = (m_left + m_right) / 2;
    // Top of the whole block: with the plot at 100, 20 units stacked on it and a height of 40, the
    // title starts at 40.
    int y = m_top - m_height - topStack;
    if (m_title && !m_title->GetText().IsEmpty()) {
        ReportFontStyle font = m_title->GetFont();
        font.SelectInto(dc);
        const COLORREF old = dc->SetTextColor(font.GetColor());
        dc->TextOut(centre - m_titleWidth / 2, y + (m_blockHeight - dc->GetTextExtent(u"A").cy) / 2,
                    m_title->GetText().Value());
        dc->SetTextColor(old);
        font.RestoreFrom(dc);
    }
    y += m_blockHeight;
    if (m_subtitle && !m_lines.empty()) {
        ReportFontStyle font = m_subtitle->GetFont();
        font.SelectInto(dc);
        const COLORREF old = dc->SetTextColor(font.GetColor());
        for (std::size_t i = 0; i < m_lines.size(); ++i) {
            // The stored width is the widest line's, so centring needs the width of this one.
            const int width = dc->GetTextExtent(m_lines[i].Value()).cx;
            dc->TextOut(centre - width / 2, y, m_lines[i].Value());
            y += m_lineHeights[i];
        }
        dc->SetTextColor(old);
        font.RestoreFrom(dc);
    }
}
