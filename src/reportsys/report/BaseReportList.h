#pragma once
// An ordered table of report definitions (the base of the porosimetry report lists). Reading makes
// the definition of a position that is empty through the list's factory; the lists of the
// porosimetry report items register theirs under their list kind.
#include "core/data/DataContainer.h"
#include "core/text/Str.h"

#include <functional>
#include <memory>
#include <vector>

class CBaseReport;

class CBaseReportList : public CDataContainer {
public:
    using Factory = std::function<std::unique_ptr<CBaseReport>(const CBaseReportList& list, WORD position)>;

    // With owner set the list deletes its reports when it is destroyed or resized.
    CBaseReportList(WORD size, bool owner);
    ~CBaseReportList() override;
    CBaseReportList(const CBaseReportList&) = delete;
    CBaseReportList& operator=(const CBaseReportList&) = delete;

    // Every report back to its defaults.
    void Clear() override;
    // A list that does not own its reports reads nothing and fails.
    WORD Read(std::istream& is) override;
    std::size_t GetSize() const override;

    // The kind under which this list's factory is registered.
    virtual CStr GetListKind() const { return CStr(u"CBaseReportList"); }
    // A new report for a position that reading found empty: what the factory registered for the
    // list's kind makes, or null (the read then fails) when none is registered.
    virtual std::unique_ptr<CBaseReport> CreateReport(WORD position) const;

    // One factory per list kind; a later registration replaces an earlier one, an empty factory
    // removes it.
    static void RegisterFactory(const CStr& listKind, Factory factory);

    WORD GetCount() const { return static_cast<WORD>(m_reports.size()); }
    CBaseReport* GetAt(WORD position) const;
    // An owning list takes the report over and deletes the one it replaces.
    void SetAt(WORD position, CBaseReport* report);
    void SetSize(WORD count);
    bool IsOwner() const { return m_owner; }

    // A two-column table naming every report and whether it is enabled; options not 0 keep the
    // row labels.
    CReportDataItemBase* AddSummaryReportItems(CReportTypeData* reportType, CReportModel* model, int options,
                                               CReportDataItemBase* after) override;

protected:
    // u16 count, then per position a u16 marker (0: a report's record follows, else empty).
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    void Release(CBaseReport* report) const;

    std::vector<CBaseReport*> m_reports;
    bool m_owner;
};
