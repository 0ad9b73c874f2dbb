#pragma once
// What both statistics items of a service test's report share: the title, the results table under
// it and the live view that refills it, the judging of each statistic against its limits, the
// limits' texts and the verdict gathered from the judged statistics.
#include "platform/window/Geometry.h"
#include "service/report/ScrRptTitledItem.h"
#include "service/stats/ScrRptStatView.h"
#include "service/stats/ScrStatEntry.h"

#include <array>
#include <memory>
#include <span>

class CReportTableData;
class CSummaryTableBuilder;

class CScrRptStatItem : public CScrRptTitledItem {
public:
    static constexpr int kLegacyTitleBytes = 64;

    CReportDataItemBase* AddResultItems(CReportTypeData* reportType, CReportModel* model,
                                        CReportDataItemBase* after, const CScrRecording* recording,
                                        CScrCollTableData* table, std::shared_ptr<CSampleLog> log,
                                        const CStr* sectionTitle) override;
    // The live statistics table over the recording's table (the caller owns it).
    std::unique_ptr<CScrRptEntryView> CreateView(CWnd* parent, CWnd* host, const SScrRect& rect,
                                                 const CScrRecording* recording, CScrCollTableData* table,
                                                 std::shared_ptr<CSampleLog> log) override;

    // Refills the builder's rows with the results over the table.
    virtual CReportTableData* FillResultTable(CSummaryTableBuilder& builder, const CScrRecording* recording,
                                              CScrCollTableData& table) const = 0;
    virtual CStr FormatStatValue(double value, WORD i) const = 0;
    // The units of the settings listing.
    virtual CStr StatUnitsText(WORD i) const = 0;
    // The limits of a level (0 first, 1 second) of statistic i; a single blank when none is on.
    CStr LimitsText(WORD i, int level) const;

protected:
    // The verdict's flags, gathered one judged statistic at a time.
    struct SVerdictFlags {
        int flags[4] = {0, 0, 0, 0};
        void Add(int status);
    };

    explicit CScrRptStatItem(int variant);
    CScrRptStatItem(const CScrRptStatItem&) = default;

    virtual std::span<const SScrStatEntry> Entries() const = 0;
    // The item's own live view (CreateView keeps it until its owner deletes it).
    virtual std::unique_ptr<CScrRptStatView> MakeView(CWnd* parent, const RECT& rect,
                                                      const CScrRecording* recording,
                                                      CScrCollTableData* table, CWnd* host) const = 0;

    // Statistic i's limits in its own format.
    ScrStatLimitFormat LimitFormat(WORD i) const;
    // The value (already in its display unit) of statistic i with its units, judged against the
    // statistic's limits.
    SScrStatEvaluation EvaluateShown(WORD i, double shown, const CStr& units) const;
    // Whether a reported statistic has a limit on: an item without one has no verdict.
    bool JudgesAny() const;
    SScrItemVerdict MakeVerdict(const SVerdictFlags& flags) const;
};

// What each statistics item keeps the same way, apart from its kind: its `Count` statistics, the
// version its records are written in, its copy and its live view of kind `View`.
template <class Derived, class View, int Count, BYTE Version> class TScrRptStatItem : public CScrRptStatItem {
public:
    static constexpr int kStatCount = Count;
    static constexpr BYTE kVersion = Version;

    std::unique_ptr<CScrRptItemBase> Clone() const override { return std::make_unique<Derived>(Self()); }
    SScrStatEntry& GetEntry(int i) { return m_entries[static_cast<std::size_t>(i)]; }
    const SScrStatEntry& GetEntry(int i) const { return m_entries[static_cast<std::size_t>(i)]; }
    BYTE GetVersion() const override { return Version; }

protected:
    explicit TScrRptStatItem(int variant) : CScrRptStatItem(variant) {}
    TScrRptStatItem(const TScrRptStatItem&) = default;

    std::span<const SScrStatEntry> Entries() const override { return m_entries; }
    std::unique_ptr<CScrRptStatView> MakeView(CWnd* parent, const RECT& rect, const CScrRecording* recording,
                                              CScrCollTableData* table, CWnd* host) const override {
        return std::make_unique<View>(parent, rect, Self(), recording, table, host);
    }

    std::array<SScrStatEntry, Count> m_entries;

private:
    const Derived& Self() const { return static_cast<const Derived&>(*this); }
};
