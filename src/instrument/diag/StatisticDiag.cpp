/*
 * Keeps the latest readings in a ring of floats and shows their mean, spread, minimum and maximum.
 * AddSample stores a reading, then Recalculate derives the four figures anew from the ring;
 * ReadBody does the same after restoring the ring. The write index and the wrapped flag together
 * tell how many slots are filled, so both are saved with the ring. An empty ring shows the default
 * value and a spread of 0.
 */
#include "instrument/diag/StatisticDiag.h"

#include "core/data/ByteStream.h"
#include "core/numeric/RunningStats.h"
#include "core/runtime/UserMessage.h"
#include "core/units/NumberFormat.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/GdiObjects.h"
#include "platform/window/WinConst.h"

#include <boost/format.hpp>

CStatisticDiag::CStatisticDiag(const TFormatter<double>& valueFormatter,
                               const TFormatter<double>& spreadFormatter, float defaultValue)
    : m_mean(valueFormatter), m_minimum(valueFormatter), m_maximum(valueFormatter), m_spread(spreadFormatter),
      m_defaultValue(defaultValue) {
    Clear();
}

const CStr& CStatisticDiag::GetTitle() {
    return m_emptyText;
}

const CStr& CStatisticDiag::GetName() {
    return m_emptyText;
}

void CStatisticDiag::Clear() {
    m_mean.SetValue(m_defaultValue);
    m_minimum.SetValue(m_defaultValue);
    m_maximum.SetValue(m_defaultValue);
    m_spread.SetValue(0);
    m_wrapped = 0;
    m_nextIndex = 0;
    // The first reading after this is compared with the default too: with a default of 25, a first
    // reading of 25 is not stored.
    m_lastSample = m_defaultValue;
    m_ring.fill(0);
}

void CStatisticDiag::AddSample(const std::vector<double>& values) {
    if (values.empty())
        return;
    // Narrowed before the comparison, since the last sample is a float: 0.1 as a double would
    // never equal its stored float.
    const auto x = static_cast<float>(values[0]);
    if (x != m_lastSample && x != 0) {
        m_ring[static_cast<std::size_t>(m_nextIndex)] = x;
        m_lastSample = x;
        // The 100th value moves the index from 99 to 100 and so back to 0; from then on each new
        // value replaces the oldest.
        if (++m_nextIndex >= kCapacity) {
            m_nextIndex = 0;
            m_wrapped = 1;
        }
    }
    Recalculate();
    NotifyChanged();
}

void CStatisticDiag::Recalculate() {
    const int n = GetSampleCount();
    if (n == 0) {
        m_mean.SetValue(m_defaultValue);
        m_minimum.SetValue(m_defaultValue);
        m_maximum.SetValue(m_defaultValue);
        m_spread.SetValue(0);
        return;
    }
    CRunningStats stats;
    // Slots fill from 0 upward, so before the wrap the first n are the used ones; after it n is
    // 100 and their order does not matter.
    for (int i = 0; i < n; ++i)
        stats.Add(m_ring[static_cast<std::size_t>(i)]);
    m_mean.SetValue(stats.GetMean());
    m_minimum.SetValue(stats.GetMin());
    m_maximum.SetValue(stats.GetMax());
    m_spread.SetValue(2 * stats.GetStdDev());
}

bool CStatisticDiag::Reset(bool ask) {
    if (ask && !AskUserYesNo(GetName()).IsYes())
        return false;
    Clear();
    NotifyChanged();
    return true;
}

// Reads into locals first, so a short or invalid record returns 0 and leaves the current
// statistics as they were.
WORD CStatisticDiag::ReadBody(std::istream& is) {
    std::int32_t wrapped = 0;
    std::int32_t next = 0;
    float last = 0;
    std::array<float, kCapacity> ring{};
    if (!NStream::Read(is, wrapped) || !NStream::Read(is, next) || !NStream::Read(is, last))
        return 0;
    // AddSample writes to this index unchecked, so it must lie between 0 and 99.
    if (next < 0 || next >= kCapacity)
        return 0;
    for (float& value : ring)
        if (!NStream::Read(is, value))
            return 0;
    m_wrapped = wrapped != 0 ? 1 : 0;
    m_nextIndex = next;
    m_lastSample = last;
    m_ring = ring;
    Recalculate();
    return 1;
}

// Fields and order must match ReadBody. The whole ring is written, unused slots included, so that
// the body has a fixed length.
WORD CStatisticDiag::WriteBody(std::ostream& os) {
    bool good = NStream::Write(os, static_cast<std::int32_t>(m_wrapped)) &&
                NStream::Write(os, static_cast<std::int32_t>(m_nextIndex)) &&
                NStream::Write(os, m_lastSample);
    for (float value : m_ring)
        good = good && NStream::Write(os, value);
    return good ? 1 : 0;
}

CStr CStatisticDiag::FormatSpread() const {
    const TFormatter<double>& formatter = m_spread.GetFormatter();
    // With a factor of 1.8 and an offset of 32, a spread of 0.4 gives 32.72 - 32 = 0.72.
    const double shown = formatter.ToDisplay(m_spread.GetValue()) - formatter.ToDisplay(0.0);
    return NNumberText::Write(shown, formatter.GetDisplayFormat());
}

void CStatisticDiag::Draw(const RECT& rect, CDC* dc) {
    DrawFrame(rect, dc);
    const UINT line = DT_SINGLELINE | DT_VCENTER;
    const CStr mean = m_mean.FormatForDisplay();
    CStr trimmed = mean;
    trimmed.Trim();
    const RECT meanBox{rect.left + 5, rect.top + 7, rect.left + 95, rect.top + 37};
    DrawTextIn(dc, trimmed, meanBox, FW_NORMAL, 32, kValueColour, line | DT_LEFT);
    int width = 0;
    {
        CFont font;
        MakeFont(font, FW_NORMAL, 32);
        CFont* old = dc->SelectObject(&font);
        width = dc->GetTextExtent(trimmed.Value()).cx;
        dc->SelectObject(old);
    }
    CStr spread = FormatSpread();
    spread.Trim();
    const RECT spreadBox{rect.left + 5 + width + 3, rect.top + 10, rect.right - 3, rect.top + 40};
    const CStr spreadText(boost::wformat(L" \u00B1 %s") % spread.ToWide());
    // A long mean (kelvin have three digits before the point) leaves less room: the spread gets
    // smaller rather than cut off.
    int height = 24;
    // Tries 24 down to 14; if none fits, the loop ends at 12, which is used without measuring.
    for (; height > 12; height -= 2) {
        CFont font;
        MakeFont(font, FW_NORMAL, height);
        CFont* old = dc->SelectObject(&font);
        const int needed = dc->GetTextExtent(spreadText.Value()).cx;
        dc->SelectObject(old);
        if (needed <= spreadBox.right - spreadBox.left)
            break;
    }
    DrawTextIn(dc, spreadText, spreadBox, FW_NORMAL, height, kValueColour, line | DT_LEFT);
    CStr minimum = m_minimum.FormatForDisplay();
    CStr maximum = m_maximum.FormatForDisplay();
    minimum.Trim();
    maximum.Trim();
    const RECT rangeBox{rect.left + 5, rect.top + 33, rect.right - 3, rect.top + 63};
    DrawTextIn(dc, CStr(boost::wformat(L"%s/%s") % minimum.ToWide() % maximum.ToWide()), rangeBox, FW_NORMAL,
               24, kValueColour, line | DT_LEFT);
    const RECT titleBox{rect.left + 5, rect.top + 60, rect.right - 5, rect.top + 90};
    DrawTextIn(dc, GetTitle(), titleBox, FW_NORMAL, 12, RGB(0, 0, 0), DT_WORDBREAK | DT_VCENTER);
}
