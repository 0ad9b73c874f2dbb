#pragma once
// The user's definition of the points a porosimetry table reports at: three lists (pressures, pore
// sizes, percentages) and which of them is current (kind 2: none). The lists are shared with the
// grids that edit them.
#include "core/data/DataContainer.h"

#include <memory>

class CMMBaseView;
class CMMGridSubEditor;
class CReportDataItemBase;
class CReportModel;
class CReportTypeData;
class CTabularList;

enum ETabularKind : WORD {
    TABULAR_PRESSURE = 0,
    TABULAR_PORE_SIZE = 1,
    TABULAR_NONE = 2,
    TABULAR_PERCENT = 3,
};

class CTabularDataSet : public CDataContainer {
public:
    explicit CTabularDataSet(WORD kind = TABULAR_PRESSURE);
    // The lists are copied, not shared: a copy is a separate definition.
    CTabularDataSet(const CTabularDataSet& other);
    CTabularDataSet& operator=(const CTabularDataSet&) = delete;
    ~CTabularDataSet() override;

    // The kind stays; every list holds its default value alone.
    void Reset();
    void Clear() override { Reset(); }
    std::size_t GetSize() const override;
    BYTE GetVersion() const override { return 2; }

    WORD GetKind() const { return m_kind; }
    void SetKind(WORD kind) { m_kind = kind; }
    WORD* KindRef() { return &m_kind; }
    // The list of the current kind; empty for kind 2.
    std::shared_ptr<CTabularList> GetCurrentList() const;
    std::shared_ptr<CTabularList> GetList(WORD kind) const;

    // Shows this definition's editor page in the host form's window, bringing an open one forward.
    bool Edit(CMMBaseView* host);
    // The current list's grid with its four row buttons on a table editor page; null for kind 2.
    CMMGridSubEditor* CreateGrid(CMMBaseView* tableEditor);

    // A table with the current kind and the current list's own table after it; answers the last.
    CReportDataItemBase* AppendSettingsReport(CReportTypeData* reportType, CReportModel* model,
                                              BYTE exportFlag, CReportDataItemBase* anchor) const;

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    WORD m_kind;
    std::shared_ptr<CTabularList> m_pressures;
    std::shared_ptr<CTabularList> m_poreSizes;
    std::shared_ptr<CTabularList> m_percents;
};
