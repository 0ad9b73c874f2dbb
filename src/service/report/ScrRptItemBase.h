#pragma once
// What the data section asks of every item of a service test's report: its title, its results over
// one recorded table, its verdict, its editor and its settings listing, with the item's show-if
// rule as its second part. The stored framing and the makers by type code stay with the scripts'
// item base; the operations live here, beside the recorded data they read.
#include "core/catalogue/ScriptFamily.h"
#include "scripts/report/ScrRptItem.h"
#include "scripts/showif/ScrShowIfBase.h"
#include "service/sections/ScrRpt.h"

#include <iosfwd>
#include <memory>

class CScrCollTableData;
class CScrRptEntryView;

// A recording definition: the recording's name and the variable ids of its records.
using CScrRecording = CScrNamedEntry;

class CScrRptItemBase : public CScrRptItem, public CScrShowIfBase {
public:
    explicit CScrRptItemBase(int variant) : CScrShowIfBase(variant), m_variant(variant) {}

    int GetVariant() const { return m_variant; }

    virtual CStr& GetTitle(CStr& out) const = 0;
    virtual WORD GetTypeId() const = 0;
    WORD GetType() const override { return GetTypeId(); }
    // The results over the recording's table, below `after`; the last report item added.
    virtual CReportDataItemBase* AddResultItems(CReportTypeData* reportType, CReportModel* model,
                                                CReportDataItemBase* after, const CScrRecording* recording,
                                                CScrCollTableData* table, std::shared_ptr<CSampleLog> log,
                                                const CStr* sectionTitle) = 0;
    bool IsShown(const CScrShowIfData::Outcomes* outcomes) const override {
        return CScrShowIfBase::IsShown(outcomes);
    }
    // The item's live view over the recording's table, over the parent window on the host's place
    // (the caller owns it); none from the items that have no view. The log is not kept.
    virtual std::unique_ptr<CScrRptEntryView> CreateView(CWnd* parent, CWnd* host, const SScrRect& rect,
                                                         const CScrRecording* recording,
                                                         CScrCollTableData* table,
                                                         std::shared_ptr<CSampleLog> log);
    // Items that judge nothing give an empty text and no flag.
    virtual SScrItemVerdict GetVerdict(const CScrRecording* recording, CScrCollTableData* table);
    // The item's editor over the item; the recording (may be null) limits the variables offered.
    virtual bool Edit(CWnd* parent, const CScrRecording* recording, int reserved) = 0;
    virtual std::unique_ptr<CScrRptItemBase> Clone() const = 0;

    // The variable's position in the recording's records; the recording's length when absent.
    static std::size_t PositionOf(WORD variable, const CScrRecording* recording);

protected:
    CScrRptItemBase(const CScrRptItemBase&) = default;

    // The condition of the stored versions before the rule was kept whole: a conditional block
    // number (1 on), whose block must have held; 0 is always shown. A number beyond the family's
    // conditions sets no flag and leaves the item always shown.
    void SetLegacyCondition(std::int32_t block);
    // The show-if part of a stored item: the whole rule from the version after `legacyVersion`,
    // the legacy block number in `legacyVersion`, and always shown before it.
    bool ReadShowIfOfVersion(std::istream& is, BYTE version, BYTE legacyVersion);

private:
    int m_variant;
};
