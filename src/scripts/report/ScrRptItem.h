#pragma once
// The common base of the items of a service test's report, and the framing by which an item
// list is stored: a u16 type code, then the item's own stream.
#include "core/data/DataContainer.h"
#include "scripts/showif/ScrShowIfData.h"

#include <functional>
#include <memory>
#include <vector>

class CScrRptItem : public CDataContainer {
public:
    enum EType : WORD { kTable = 0, kGraph = 1, kStat1D = 2, kStat2D = 3, kHistogram = 4, kTypeCount = 5 };

    ~CScrRptItem() override = default;
    virtual WORD GetType() const = 0;
    // Whether the test's report shows the item, given the test's recorded outcomes.
    virtual bool IsShown(const CScrShowIfData::Outcomes* outcomes) const = 0;
};

// The items themselves are made by the service tests, which register one maker per type code.
using ScrRptItemMaker = std::function<std::unique_ptr<CScrRptItem>(int variant)>;
void SetScrRptItemMaker(WORD type, ScrRptItemMaker maker);
// Whether a maker is registered for the type code; the editors offer only the kinds they can make.
bool HasScrRptItemMaker(WORD type);
// A new item of the type code for the variant; none without a registered maker.
std::unique_ptr<CScrRptItem> MakeScrRptItem(WORD type, int variant);

// False for an unknown type code (nothing further is read), a failed read or a bad stream; the
// item made before its read failed is still handed over.
bool ReadScriptReportItem(int variant, std::istream& is, std::unique_ptr<CScrRptItem>& item);
bool WriteScriptReportItem(std::ostream& os, CScrRptItem* item);
std::size_t GetScriptReportItemStreamSize(const CScrRptItem& item);
// Index of the first element equal to value; the element count when there is none.
std::size_t FindWordIndex(WORD value, const std::vector<WORD>& words);
