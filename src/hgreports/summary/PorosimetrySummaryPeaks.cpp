// The peak table of the summary page: the peaks of data set 0's log-differential intrusion curve,
// found automatically or inside the lab's ranges.
#include "core/numeric/PeakSearch.h"
#include "core/units/BaseUnits.h"
#include "core/units/UnitExpression.h"
#include "core/units/UnitFamilies.h"
#include "hgreports/summary/PorosimetrySummary.h"
#include "hgreports/summary/SummaryIds.h"
#include "reduction/prepared/T2PreparedData.h"
#include "reportsys/build/ColumnTableBuilder.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/TableColumnInfo.h"
#include "sample/conditions/ReportValueLine.h"

#include <boost/format.hpp>

#include <cmath>

namespace {

// Both tables, settings and peaks, take the same left and right limits, so their edges line up.
constexpr int kLeft = 75;
constexpr int kRight = 775;
// Must agree with the captions and row cells that AddPeakTable fills, columns 0 to 6.
constexpr WORD kColumns = 7;
constexpr DWORD kFirstColumnWidth = 55;

// The working arrays of one table, from data set 0 as single-precision values.
struct SPeakArrays {
    CNumArray s; // log-differential intrusion of the interval ending at point j + 1
    CNumArray v; // cumulative specific intrusion volume
    // Pore diameter at each point, indexed like v and w, not like s.
    std::vector<double> d;
    std::vector<double> w;
};

// Four points give four entries in v, d and w but three in s, because point 0 ends no interval.
// The test for n > 0 keeps the count from wrapping around when the data set is empty.
SPeakArrays BuildArrays(const CT2PreparedData& data) {
    SPeakArrays arrays;
    const WORD n = data.GetPointCount(0);
    arrays.s.SetCount(n > 0 ? n - 1u : 0u);
    arrays.v.SetCount(n);
    for (WORD j = 0; j < n; ++j) {
        const CPorosityInfo& row = data.GetRow(0, j);
        // The detour through float drops the digits beyond single precision, so searches, sums and
        // range tests work on rounded values: 0.1 becomes about 0.1000000015.
        const auto single = [&row](int c) { return static_cast<double>(static_cast<float>(row.Get(c))); };
        if (j > 0)
            arrays.s[j - 1u] = single(COL_LOG_DIFFERENTIAL_VOLUME);
        arrays.v[j] = single(COL_CUMULATIVE_VOLUME);
        arrays.d.push_back(single(COL_PORE_DIAMETER));
        arrays.w.push_back(single(COL_VOID_REMAINING_PERCENT));
    }
    return arrays;
}

// The cell text of a value, empty when it is no finite number.
CStr CellText(const TFormattedNumeric<double>& value) {
    if (!std::isfinite(value.GetValue()))
        return CStr();
    CStr text = value.FormatForEdit();
    text.Trim();
    return text;
}

// The flag picks the descriptor, and with it the unit and digits of the cell; either way a value
// that is not finite gives an empty cell.
CStr SizeOrVolume(bool sizes, double value) {
    if (sizes) {
        DHGPoreSize size;
        size.SetValue(value);
        return CellText(size);
    }
    return CellText(DT2PoreVolume(value));
}

// Both limits count as inside once a value prints the same as the limit. With limits 5 and 10, a
// value of 10.00001 that prints as 10 is still in range, although the plain comparison rejects it.
// The lower limit must come first.
bool InRange(double x, double first, double second, const TFormatter<double>& formatter) {
    const auto same = [&formatter](double a, double b) {
        return formatter.FormatEdit(a) == formatter.FormatEdit(b);
    };
    return (first <= x || same(first, x)) && (x < second || same(x, second));
}

// Gives one list per range, in range order, of indices into s rather than point numbers. Ranges
// may overlap: a value at a limit shared by two ranges goes into both lists. A range that holds no
// value keeps an empty list, so list r still belongs to range r.
std::vector<CIntArray> MapRanges(const std::vector<double>& values, const std::vector<double>& starts,
                                 const std::vector<double>& ends, const TFormatter<double>& formatter) {
    std::vector<std::vector<std::int32_t>> lists(starts.size());
    for (std::size_t k = 0; k < values.size(); ++k) {
        for (std::size_t r = 0; r < starts.size() && r < ends.size(); ++r) {
            // Point k ends interval k - 1, the index s uses. Point 0 ends none and is mapped to 0
            // as well, so a range holding points 0, 1 and 2 yields 0, 0, 1.
            if (InRange(values[k], starts[r], ends[r], formatter))
                lists[r].push_back(k == 0 ? 0 : static_cast<std::int32_t>(k - 1));
        }
    }
    std::vector<CIntArray> result(lists.size());
    for (std::size_t r = 0; r < lists.size(); ++r) {
        result[r].SetCount(static_cast<std::uint32_t>(lists[r].size()));
        for (std::size_t i = 0; i < lists[r].size(); ++i)
            result[r][static_cast<std::uint32_t>(i)] = lists[r][i];
    }
    return result;
}

} // namespace

// Limits are compared at the precision in which pore sizes are displayed, so the outcome depends
// on the DHGPoreSize format.
std::vector<CIntArray> CPorosimetrySummary::MapSizeRangesToPoints(const std::vector<double>& sizes,
                                                                  const std::vector<double>& starts,
                                                                  const std::vector<double>& ends) {
    return MapRanges(sizes, starts, ends, DHGPoreSize::Formatter());
}

std::vector<CIntArray> CPorosimetrySummary::MapVolumeRangesToPoints(const std::vector<double>& volumes,
                                                                    const std::vector<double>& starts,
                                                                    const std::vector<double>& ends) {
    return MapRanges(volumes, starts, ends, DT2PoreVolume::Formatter());
}

// Adds the peak table after the anchor, preceded in automatic mode by a table of the search
// settings. Arrays are built first, then peaks are searched, then one row is written per peak. It
// returns the last table placed, or the given anchor if none was, so the caller can chain the next
// item to it.
CReportDataItemBase* CPorosimetrySummary::AddPeakTable(const CT2PreparedData& data,
                                                       CReportTypeData* reportType, CReportModel* model,
                                                       CReportDataItemBase* anchor) const {
    const SPeakArrays a = BuildArrays(data);
    const bool sizes = peakTable.IsSizeRanges();
    const bool automatic = peakTable.IsAutomatic();
    const std::vector<double> starts = peakTable.GetRangeStarts();
    const std::vector<double> ends = peakTable.GetRangeEnds();
    CPeakResult peaks;
    if (automatic) {
        CSummaryTableBuilder settings(reportType, anchor, CStr(IDS_PEAK_SETTINGS), kLeft, kRight, model);
        AddReportValueLine(settings, CStr(IDS_PEAK_VALLEY), peakTable.GetValleyDepth());
        AddReportValueLine(settings, CStr(IDS_PEAK_MINIMUM), peakTable.GetMinimumPeakSize());
        // The peak table must follow the settings table, so the anchor moves on; it stays put when
        // no settings table was made.
        if (settings.GetTable())
            anchor = settings.GetTable();
        // The settings are percentages while the search takes fractions: a valley depth of 5 is
        // passed as 0.05.
        peaks = FindPeaksInCurve(a.s, a.v, peakTable.GetValleyDepth().GetValue() / 100.0,
                                 peakTable.GetMinimumPeakSize().GetValue() / 100.0);
    } else {
        const std::vector<CIntArray> lists =
            sizes ? MapSizeRangesToPoints(a.d, starts, ends) : MapVolumeRangesToPoints(a.w, starts, ends);
        peaks = FindPeaksFromStarts(a.s, a.v, lists);
    }

    const CStr u1 = sizes ? CBaseUnits::Instance().GetLabel(UnitExpression(CircleArea_T::Instance()), 0)
                          : CStr(IDS_PEAK_VOLUME_UNIT);
    const CStr u2 = sizes ? DHGPoreSize().GetUnitsLabel() : DT2PoreVolume().GetUnitsLabel();
    CColumnTableBuilder table(reportType, anchor, CStr(IDS_PEAK_TITLE), kColumns, kLeft, kRight, model);
    // Each caption made here receives both unit texts in the same order, u1 first and then u2, so
    // the resource strings must be written for that order.
    const auto caption = [&u1, &u2](UINT id) {
        return CStr(FormatFromResource(id) % u1.ToWide() % u2.ToWide());
    };
    // Caption ids run on from the title's id: column c uses IDS_PEAK_TITLE + 1 + c, so column 6
    // uses + 7. Renumbering the strings breaks this.
    table.AddCell(0, CStr(IDS_PEAK_TITLE + 1));
    table.AddCell(1, caption(IDS_PEAK_TITLE + 2));
    table.AddCell(2, caption(IDS_PEAK_TITLE + 3));
    table.AddCell(3, CStr(IDS_PEAK_TITLE + 4));
    table.AddCell(4, caption(IDS_PEAK_TITLE + 5));
    table.AddCell(5, caption(IDS_PEAK_TITLE + 6));
    table.AddCell(6, CStr(FormatFromResource(IDS_PEAK_TITLE + 7) % DT2PoreVolume().GetUnitsLabel().ToWide()));

    // The volume at the last point is the total that each peak's share is measured against;
    // without points it is 0.
    const double total = a.v.IsEmpty() ? 0.0 : a.v[a.v.GetCount() - 1];
    for (std::uint32_t i = 0; i < peaks.GetCount(); ++i) {
        // The three indices differ in kind: p counts intervals in s, while l and r count points in
        // v and d. The point that ends the peak's interval is therefore p + 1.
        const auto p = static_cast<std::uint32_t>(peaks.peaks[i]);
        const auto l = static_cast<std::uint32_t>(peaks.starts[i]);
        const auto r = static_cast<std::uint32_t>(peaks.ends[i]);
        table.AddText(0, CStr(boost::wformat(L"%d") % (i + 1)));
        // In range mode a row shows the range whose search found its peak.
        const auto origin = static_cast<std::size_t>(peaks.origins.IsEmpty() ? i : peaks.origins[i]);
        const bool hasRange = !automatic && origin < starts.size();
        if (automatic) {
            // Diameters fall as intrusion goes on, so the peak's end point has the smaller one and
            // fills the first of the two columns.
            table.AddText(1, SizeOrVolume(true, a.d[r]));
            table.AddText(2, SizeOrVolume(true, a.d[l]));
        } else {
            table.AddText(1, hasRange ? SizeOrVolume(sizes, starts[origin]) : CStr());
            table.AddText(2, hasRange ? SizeOrVolume(sizes, ends[origin]) : CStr());
        }
        const double volume = a.v[r] - a.v[l];
        // A peak of 0.2 in a total of 0.8 gives 25 percent; a total of 0 gives 0 instead of a
        // division by zero.
        const double share = total != 0 ? volume / total * 100.0 : 0.0;
        table.AddNumber(3, std::isfinite(share) ? share : 0.0);
        // With all three indices 0 the row spans no interval and its volume is 0, so there is
        // nothing to interpolate. The cells come from the range itself: limits 10 and 20 give 15
        // and 10.
        if (p == 0 && l == 0 && r == 0 && hasRange) {
            table.AddText(4, SizeOrVolume(sizes, (starts[origin] + ends[origin]) / 2.0));
            table.AddText(5, SizeOrVolume(sizes, starts[origin]));
        } else {
            double middle = 0;
            // Looks up the size or volume at which half of the peak's own volume has gone in. With
            // 0.2 at the start and 0.6 at the end, it is read where the cumulative curve reaches
            // 0.4. If that fails, the cell shows the value 0.
            if (!data.InterpolateColumn(0, COL_CUMULATIVE_VOLUME,
                                        sizes ? COL_PORE_DIAMETER : COL_VOID_REMAINING_PERCENT,
                                        (a.v[l] + a.v[r]) / 2.0, middle))
                middle = 0;
            table.AddText(4, SizeOrVolume(sizes, middle));
            table.AddText(5, SizeOrVolume(sizes, sizes ? a.d[p + 1] : a.w[p + 1]));
        }
        table.AddText(6, CellText(DT2PoreVolume(volume)));
    }
    for (int c = 0; c < kColumns; ++c) {
        if (STableColumnInfo* info = table.GetColumnInfo(c)) {
            // Only the alignment changes: the centred bit is cleared before the right one is set,
            // and the other flags are kept.
            info->flags = (info->flags & ~static_cast<DWORD>(TABLE_COLUMN_CENTRED)) | TABLE_COLUMN_RIGHT;
            if (c == 0)
                info->displayWidth = kFirstColumnWidth;
        }
    }
    return table.GetTable() ? static_cast<CReportDataItemBase*>(table.GetTable()) : anchor;
}
