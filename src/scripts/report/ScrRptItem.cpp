/*
 * Maps type codes to makers and frames each item on a stream as its code followed by its own data.
 * Reading takes the code, has the registered maker build the item, then lets the item read itself,
 * so makers must be registered before a stream is read.
 */
#include "scripts/report/ScrRptItem.h"

#include "core/data/ByteStream.h"

#include <algorithm>
#include <array>

namespace {

// The function-local static is built on first use, so a registration made during static
// initialisation still finds the table ready.
std::array<ScrRptItemMaker, CScrRptItem::kTypeCount>& Makers() {
    static std::array<ScrRptItemMaker, CScrRptItem::kTypeCount> makers;
    return makers;
}

} // namespace

void SetScrRptItemMaker(WORD type, ScrRptItemMaker maker) {
    if (type < CScrRptItem::kTypeCount)
        Makers()[type] = std::move(maker);
}

bool HasScrRptItemMaker(WORD type) {
    return type < CScrRptItem::kTypeCount && static_cast<bool>(Makers()[type]);
}

std::unique_ptr<CScrRptItem> MakeScrRptItem(WORD type, int variant) {
    if (!HasScrRptItemMaker(type))
        return nullptr;
    return Makers()[type](variant);
}

bool ReadScriptReportItem(int variant, std::istream& is, std::unique_ptr<CScrRptItem>& item) {
    WORD type = 0;
    if (!NStream::Read(is, type))
        return false;
    if (!HasScrRptItemMaker(type))
        return false;
    item = MakeScrRptItem(type, variant);
    if (!item)
        return false;
    return item->Read(is) != 0 && static_cast<bool>(is);
}

bool WriteScriptReportItem(std::ostream& os, CScrRptItem* item) {
    if (!item)
        return false;
    return NStream::Write(os, item->GetType()) && item->Write(os) != 0 && static_cast<bool>(os);
}

std::size_t GetScriptReportItemStreamSize(const CScrRptItem& item) {
    // The 2 is the type code written ahead of the item's own stream.
    return item.GetSize() + 2;
}

std::size_t FindWordIndex(WORD value, const std::vector<WORD>& words) {
    return static_cast<std::size_t>(std::find(words.begin(), words.end(), value) - words.begin());
}
