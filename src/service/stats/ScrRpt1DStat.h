#pragma once
// The one-variable statistics item of a service test's report: up to seven statistics of one
// recorded variable (mean, standard deviation, coefficient of variation, minimum, maximum, elapsed
// time, largest change within a window), each printed with its units and decimals and judged
// against the lab's limits on two levels.
#include "service/stats/Scr1DComboBoxData.h"
#include "service/stats/ScrRptStatItem.h"
#include "service/stats/ScrStatCompute.h"

#include <array>

class CScrRpt1DStat : public TScrRptStatItem<CScrRpt1DStat, CScrRpt1DStatView, kScr1DStatCount, 8> {
public:
    enum EStat { MEAN = 0, STD_DEV = 1, CV = 2, MINIMUM = 3, MAXIMUM = 4, ELAPSED = 5, LARGEST_CHANGE = 6 };

    explicit CScrRpt1DStat(int variant);

    WORD GetTypeId() const override { return kStat1D; }

    CScr1DComboBoxData& GetChoice() { return m_choice; }
    const CScr1DComboBoxData& GetChoice() const { return m_choice; }

    SScrItemVerdict GetVerdict(const CScrRecording* recording, CScrCollTableData* table) override;
    bool Edit(CWnd* parent, const CScrRecording* recording, int reserved) override;

    CReportTableData* FillResultTable(CSummaryTableBuilder& builder, const CScrRecording* recording,
                                      CScrCollTableData& table) const override;

    SScrStatEvaluation EvaluateStatistic(WORD i, double value) const;
    CStr FormatStatValue(double value, WORD i) const override;
    CStr StatUnitsText(WORD i) const override;
    // The units of the results and the verdict: the unit choice's label where it applies.
    CStr ResultUnitsText(WORD i) const;
    CStr StatLabel(WORD i) const;
    // Whether the statistic's value is in the variable's unit (and so follows its unit choice).
    static bool FollowsUnitChoice(WORD i) { return i != CV && i != ELAPSED; }

    HG_DATA_CONTAINER_OVERRIDES

private:
    bool ReadLegacy(std::istream& is, BYTE version);
    bool ReadVersion5(std::istream& is);

    CScr1DComboBoxData m_choice;
};
