#pragma once
// The graph item of a service test's report: up to six recorded variables of one recording, each
// on an axis of its own, against the record time, the time since the first record or another
// recorded variable, over the records its limits choose.
#include "service/report/ScrRecordWindow.h"
#include "service/report/ScrRptChartItem.h"

#include <array>

class CScrRptGraph : public CScrRptChartItem, public CScrRecordLimited {
public:
    static constexpr int kSlots = 7;
    static constexpr int kLegacySlots = 3;
    static constexpr int kLegacyTitleBytes = 64;
    enum EXMode : WORD { X_RECORD_TIME = 0, X_ELAPSED = 1, X_VARIABLE = 2 };

    struct SSlot {
        WORD variable = 1;
        WORD linear = 1;
        WORD autoRange = 1;
        double minimum = 0.0;
        double maximum = 1.0;
        WORD on = 0;
    };

    explicit CScrRptGraph(int variant);

    WORD GetTypeId() const override { return kGraph; }
    std::unique_ptr<CScrRptItemBase> Clone() const override;
    bool Edit(CWnd* parent, const CScrRecording* recording, int reserved) override;
    std::unique_ptr<CScrRptEntryView> CreateView(CWnd* parent, CWnd* host, const SScrRect& rect,
                                                 const CScrRecording* recording, CScrCollTableData* table,
                                                 std::shared_ptr<CSampleLog> log) override;

    SSlot& GetSlot(int s) { return m_slots[s]; }
    const SSlot& GetSlot(int s) const { return m_slots[s]; }
    WORD GetXMode() const { return m_xMode; }
    void SetXMode(WORD mode) { m_xMode = mode; }
    bool GetShowPoints() const { return m_showPoints != 0; }
    bool GetShowLines() const { return m_showLines != 0; }
    void SetShow(bool points, bool lines) {
        m_showPoints = points ? 1 : 0;
        m_showLines = lines ? 1 : 0;
    }

    // Axes 1-7 and the curves of the slots that are on, over new columns of the model.
    void SetUpGraph(CReportGraphData& graph, CReportModel& model) const override;
    // The chosen records into the curves (cleared first).
    void FillGraph(CReportGraphData& graph, const CScrRecording* recording,
                   CScrCollTableData& table) const override;

    BYTE GetVersion() const override { return 6; }
    HG_DATA_CONTAINER_OVERRIDES

private:
    WORD m_showPoints = 0;
    WORD m_showLines = 1;
    std::array<SSlot, kSlots> m_slots{};
    WORD m_xMode = X_ELAPSED;
};
