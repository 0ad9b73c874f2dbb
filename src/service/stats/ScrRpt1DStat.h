#pragma once
// The one-variable statistics item of a service test's report: up to seven statistics of one
// recorded variable (mean, standard deviation, coefficient of variation, minimum, maximum, elapsed
// time, largest change within a window), each printed with its units and decimals and judged
// against the lab's limits on two levels.
#include "service/report/ScrRptItemBase.h"
#include "service/stats/Scr1DComboBoxData.h"
#include "service/stats/ScrStatCompute.h"
#include "service/stats/ScrStatEntry.h"

#include <array>

class CReportTableData;
class CSummaryTableBuilder;

class CScrRpt1DStat : public CScrRptItemBase {
public:
    static constexpr int kStatCount = kScr1DStatCount;
    static constexpr BYTE kVersion = 8;
    static constexpr int kLegacyTitleBytes = 64;
    enum EStat { MEAN = 0, STD_DEV = 1, CV = 2, MINIMUM = 3, MAXIMUM = 4, ELAPSED = 5, LARGEST_CHANGE = 6 };

    explicit CScrRpt1DStat(int variant);

    CStr& GetTitle(CStr& out) const override;
    void SetTitle(const CStr& title) { m_title = title; }
    WORD GetTypeId() const override { return kStat1D; }
    std::unique_ptr<CScrRptItemBase> Clone() const override;

    CScr1DComboBoxData& GetChoice() { return m_choice; }
    const CScr1DComboBoxData& GetChoice() const { return m_choice; }
    SScrStatEntry& GetEntry(int i) { return m_entries[static_cast<std::size_t>(i)]; }
    const SScrStatEntry& GetEntry(int i) const { return m_entries[static_cast<std::size_t>(i)]; }

    CReportDataItemBase* AddResultItems(CReportTypeData* reportType, CReportModel* model,
                                        CReportDataItemBase* after, const CScrRecording* recording,
                                        CScrCollTableData* table, std::shared_ptr<CSampleLog> log,
                                        const CStr* sectionTitle) override;
    // The live statistics table over the recording's table (the caller owns it).
    std::unique_ptr<CScrRptEntryView> CreateView(CWnd* parent, CWnd* host, const SScrRect& rect,
                                                 const CScrRecording* recording, CScrCollTableData* table,
                                                 std::shared_ptr<CSampleLog> log) override;
    SScrItemVerdict GetVerdict(const CScrRecording* recording, CScrCollTableData* table) override;
    bool Edit(CWnd* parent, const CScrRecording* recording, int reserved) override;

    // Refills the builder's rows with the results over the table.
    CReportTableData* FillResultTable(CSummaryTableBuilder& builder, const CScrRecording* recording,
                                      CScrCollTableData& table) const;

    SScrStatEvaluation EvaluateStatistic(WORD i, double value) const;
    CStr FormatStatValue(double value, WORD i) const;
    // The units of the settings listing.
    CStr StatUnitsText(WORD i) const;
    // The units of the results and the verdict: the unit choice's label where it applies.
    CStr ResultUnitsText(WORD i) const;
    CStr StatLabel(WORD i) const;
    // The limits of a level (0 first, 1 second) of statistic i; a single blank when none is on.
    CStr LimitsText(WORD i, int level) const;
    // Whether the statistic's value is in the variable's unit (and so follows its unit choice).
    static bool FollowsUnitChoice(WORD i) { return i != CV && i != ELAPSED; }

    void Clear() override;
    std::size_t GetSize() const override;
    BYTE GetVersion() const override { return kVersion; }
    CReportDataItemBase* AddReportItems(CReportTypeData* reportType, CReportModel* model,
                                        CReportDataItemBase* after) override;

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    bool ReadLegacy(std::istream& is, BYTE version);
    bool ReadVersion5(std::istream& is);

    CStr m_title;
    CScr1DComboBoxData m_choice;
    std::array<SScrStatEntry, kStatCount> m_entries;
};
