#pragma once
// The histogram item of a service test's report: how the recorded values of up to six variables of
// one recording are spread over a range of equal bins, drawn as histogram curves over the bin
// centres. Slot 0 is always counted and names the horizontal axis.
#include "service/report/ScrRptChartItem.h"

#include <array>

class CScrRptHistogram : public CScrRptChartItem {
public:
    static constexpr int kSlots = 6;
    static constexpr int kLegacyTitleBytes = 64;
    static constexpr double kLogFloor = 1e-30;

    explicit CScrRptHistogram(int variant);

    WORD GetTypeId() const override { return kHistogram; }
    std::unique_ptr<CScrRptItemBase> Clone() const override;
    bool Edit(CWnd* parent, const CScrRecording* recording, int reserved) override;
    std::unique_ptr<CScrRptEntryView> CreateView(CWnd* parent, CWnd* host, const SScrRect& rect,
                                                 const CScrRecording* recording, CScrCollTableData* table,
                                                 std::shared_ptr<CSampleLog> log) override;

    WORD GetVariable(int slot) const { return m_variables[slot]; }
    bool IsSlotOn(int slot) const { return m_on[slot] != 0; }
    // Slot 0 is always on.
    void SetSlot(int slot, bool on, WORD variable);
    bool IsLinear() const { return m_linear != 0; }
    void SetRange(bool linear, double low, double high, WORD bins);
    double GetLow() const { return m_low; }
    double GetHigh() const { return m_high; }
    WORD GetBins() const { return m_bins; }

    // The axes and one curve per slot that is on, over new columns of the model.
    void SetUpGraph(CReportGraphData& graph, CReportModel& model) const override;
    // Counts every record of the table into the curves.
    void FillGraph(CReportGraphData& graph, const CScrRecording* recording,
                   CScrCollTableData& table) const override;

    BYTE GetVersion() const override { return 4; }
    HG_DATA_CONTAINER_OVERRIDES

private:
    std::array<WORD, kSlots> m_variables{};
    std::array<WORD, kSlots> m_on{};
    WORD m_linear = 1;
    double m_low = 0.0;
    double m_high = 1.0;
    WORD m_bins = 128;
};
