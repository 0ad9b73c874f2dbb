#pragma once
// The report list of a sample's report options: one item of every kind at fixed positions, created
// with the list and never added or removed. The enabled word of each item says whether it is part
// of the sample's report. The two concrete lists differ in their items, their stream and the way a
// position of the current list finds their item.
#include "reportsys/report/BaseReportList.h"

#include <memory>
#include <vector>

class CReportDataItemBase;
class CReportModel;
class CReportTypeData;
class CT2Report;

class CHgReportListBase : public CBaseReportList {
public:
    // Item i goes to position i; the list owns them.
    explicit CHgReportListBase(std::vector<std::unique_ptr<CBaseReport>> items);
    ~CHgReportListBase() override;

    // Every item reset; positions 7 and beyond stay off whatever their reset did.
    void Clear() override { Reset(); }
    virtual void Reset();
    CStr GetListKind() const override { return CStr(u"CHgReportList"); }
    // The element of the generic table reader: a plain report definition.
    std::unique_ptr<CBaseReport> CreateReport(WORD position) const override;

    // The item at a position of the current list (21 positions), or null.
    virtual CT2Report* GetReport(WORD position) const = 0;

    // 0 for a unique title; else the place of the item among the items of equal title (from 1).
    WORD GetTitleRank(WORD position) const;
    // " n" for a rank n, else empty.
    CStr GetTitleSuffix(WORD position) const;

    // A yes/no table of every item, then the settings of every enabled item; answers the last item
    // added. exportFlag is handed to the table builder (non-zero keeps the row labels).
    virtual CReportDataItemBase* AppendSettingsReport(CReportTypeData* reportType, CReportModel* model,
                                                      BYTE exportFlag, CReportDataItemBase* anchor);

    int CountEnabled() const;

protected:
    // The entry at the position as an item of this subsystem, or null.
    CT2Report* ItemAt(WORD position) const;
    // The item at the position reads its own record; false when there is none or it fails.
    bool ReadItemAt(std::istream& is, WORD position);
};
