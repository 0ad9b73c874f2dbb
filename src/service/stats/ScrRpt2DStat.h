#pragma once
// The two-variable statistics item of a service test's report: a straight-line fit of one
// recorded variable against time or another variable, with up to fifteen quantities (slopes,
// intercepts, correlation, spreads, extremes, deviations from the line and the 10 %-90 % transit),
// nine of which are judged against the lab's limits on two levels.
#include "service/stats/Scr2DComboBoxData.h"
#include "service/stats/ScrRptStatItem.h"
#include "service/stats/ScrStatCompute.h"

#include <array>

class CScrRpt2DStat : public TScrRptStatItem<CScrRpt2DStat, CScrRpt2DStatView, kScr2DStatCount, 10>,
                      public C2DCommonDataInterface {
public:
    explicit CScrRpt2DStat(int variant);

    WORD GetTypeId() const override { return kStat2D; }

    CScr2DComboBoxData& GetPair() { return m_pair; }
    const CScr2DComboBoxData& GetPair() const { return m_pair; }

    // The settings of the shared computations.
    double GetRangeMax() const override { return m_pair.rangeMax; }
    double GetRangeMin() const override { return m_pair.rangeMin; }
    short GetXMode() const override { return static_cast<short>(m_pair.xMode); }
    const WORD* GetXVariable() const override { return &m_pair.xVariable; }
    const WORD* GetYVariable() const override { return &m_pair.yVariable; }
    short IsRangeRestricted() const override { return static_cast<short>(m_pair.rangeRestricted); }
    bool IsXTime() const {
        return m_pair.xMode == CScr2DComboBoxData::X_TIME || m_pair.xMode == CScr2DComboBoxData::X_ELAPSED;
    }

    SScrItemVerdict GetVerdict(const CScrRecording* recording, CScrCollTableData* table) override;
    bool Edit(CWnd* parent, const CScrRecording* recording, int reserved) override;

    CReportTableData* FillResultTable(CSummaryTableBuilder& builder, const CScrRecording* recording,
                                      CScrCollTableData& table) const override;

    SScrStatEvaluation EvaluateStatistic(WORD n, double value) const;
    CStr FormatStatValue(double value, WORD n) const override;
    CStr StatUnitsText(WORD n) const override;
    CStr XUnitsText() const;
    CStr YUnitsText() const;
    // What x is: the record time, the time since the first record, or the x variable's name.
    CStr XLabel() const;
    CStr StatLabel(WORD n) const;

    HG_DATA_CONTAINER_OVERRIDES

private:
    bool ReadPairFields(std::istream& is);
    bool ReadVersion7(std::istream& is);
    bool ReadLegacy(std::istream& is, BYTE version);

    CScr2DComboBoxData m_pair;
};
