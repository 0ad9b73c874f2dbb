// Registration of the statistics items' makers.

#include "service/stats/ScrStatMakers.h"

#include "service/stats/ScrRpt1DStat.h"
#include "service/stats/ScrRpt2DStat.h"

// Stores one factory per type code; each factory call builds a new item of the given variant and
// hands its ownership to the caller.
void InstallScrStatItemMakers() {
    SetScrRptItemMaker(CScrRptItem::kStat1D,
                       [](int variant) { return std::make_unique<CScrRpt1DStat>(variant); });
    SetScrRptItemMaker(CScrRptItem::kStat2D,
                       [](int variant) { return std::make_unique<CScrRpt2DStat>(variant); });
}
