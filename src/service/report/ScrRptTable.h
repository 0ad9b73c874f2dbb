#pragma once
// The table item of a service test's report: up to eight columns of the records of one recording,
// each the record's time, the time since the first record, or a recorded variable in that
// variable's own format, over the records its limits choose.
#include "service/report/ScrRecordWindow.h"
#include "service/report/ScrRptTitledItem.h"

#include <array>
#include <vector>

class CColumnTableBuilder;

class CScrRptTable : public CScrRptTitledItem, public CScrRecordLimited {
public:
    enum EColumnKind : WORD { COLUMN_NONE = 0, COLUMN_TIME = 1, COLUMN_VARIABLE = 2, COLUMN_ELAPSED = 3 };
    static constexpr int kColumns = 8;
    static constexpr std::size_t kLegacyTitleBytes = 64;

    explicit CScrRptTable(int variant);

    // The columns that show something for the recording: times always, a variable only when the
    // recording holds it (with its place in the records), in column order.
    struct SActiveColumn {
        WORD kind = COLUMN_NONE;
        WORD variable = kNoScrVariable;
        std::size_t position = 0;
    };
    std::vector<SActiveColumn> GetActiveColumns(const CScrRecording* recording) const;

    WORD GetTypeId() const override { return kTable; }
    std::unique_ptr<CScrRptItemBase> Clone() const override;
    CReportDataItemBase* AddResultItems(CReportTypeData* reportType, CReportModel* model,
                                        CReportDataItemBase* after, const CScrRecording* recording,
                                        CScrCollTableData* table, std::shared_ptr<CSampleLog> log,
                                        const CStr* sectionTitle) override;
    bool Edit(CWnd* parent, const CScrRecording* recording, int reserved) override;
    std::unique_ptr<CScrRptEntryView> CreateView(CWnd* parent, CWnd* host, const SScrRect& rect,
                                                 const CScrRecording* recording, CScrCollTableData* table,
                                                 std::shared_ptr<CSampleLog> log) override;

    WORD GetColumnKind(int c) const { return m_kinds[c]; }
    WORD GetColumnVariable(int c) const { return m_variables[c]; }
    void SetColumn(int c, WORD kind, WORD variable) {
        m_kinds[c] = kind;
        m_variables[c] = variable;
    }

    // The headers of the active columns into the builder, then the chosen records' texts.
    void AddHeaders(CColumnTableBuilder& builder, const std::vector<SActiveColumn>& columns) const;
    void Fill(CColumnTableBuilder& builder, const std::vector<SActiveColumn>& columns,
              CScrCollTableData& table) const;

    BYTE GetVersion() const override { return 5; }
    HG_DATA_CONTAINER_OVERRIDES

private:
    std::array<WORD, kColumns> m_kinds{};
    std::array<WORD, kColumns> m_variables{};
};
