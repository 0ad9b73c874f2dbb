/*
 * Holds the definition of a distribution history: four short choices on top of what the report
 * base stores. Construction sets defaults and then binds to the file, Edit lets the user change
 * the choices, and Generate hands the report to a job that reads them while drawing.
 * CreateT3SPCPSDHistory runs that sequence for the menu command and gives the report up to Run
 * once the user has confirmed.
 */
#include "spc/history/T3SPCPSDHistory.h"
#include "spc/history/T3SPCPSDHistoryEdit.h"
#include "spc/history/T3SPCPSDHistoryPrint.h"

#include "core/catalogue/FileManager.h"
#include "core/data/ByteStream.h"
#include "spc/variables/SPCVarList.h"
#include "spc/variables/SPCVarTable.h"

namespace {

constexpr UINT kIdsHistoryTypeName = 19840;

} // namespace

CT3SPCPSDHistory::CT3SPCPSDHistory(const CFileSpec& file, std::unique_ptr<CBaseSPCVarList> list,
                                   CMakeSPCData* maker)
    : CT3SPCPSDHistory(GetFileCatalogue(), file, std::move(list), maker) {}

CT3SPCPSDHistory::CT3SPCPSDHistory(Hub* hub, const CFileSpec& file, std::unique_ptr<CBaseSPCVarList> list,
                                   CMakeSPCData* maker)
    : CSPCReport(hub, file, std::move(list), maker) {
    // Defaults go in before Bind, so that a saved definition replaces them and not the other way
    // round.
    Clear();
    Bind();
}

CStr CT3SPCPSDHistory::GetTypeName() const {
    return CStr(kIdsHistoryTypeName);
}

// The parameter is called order because the name sort would hide the member it is derived from.
void CT3SPCPSDHistory::CollectVariables(CSPCVarTable& table, CSPCSampleList::ESort& order) const {
    order = CSPCSampleList::SortFromStored(sort);
    table.RemoveAll();
}

bool CT3SPCPSDHistory::Edit(CWnd* parent) {
    // The editor may point the destination at the samples' folder; Cancel takes that back.
    const CReportDest before(destination);
    CT3SPCPSDHistoryEdit editor(parent, this);
    if (editor.RunModal())
        return true;
    // Only the destination needs restoring among the fields of this class and its editor: the four
    // choices are written back on OK alone.
    destination.CopyFrom(before);
    return false;
}

// The job keeps a bare pointer to this report, so the report has to outlive it. The job deletes
// itself in its last step.
CInteruptFunc* CT3SPCPSDHistory::Generate(CReportTypeData* type, CReportModel* model) {
    return new CT3SPCPSDHistoryPrint(type, model, this);
}

void CT3SPCPSDHistory::Clear() {
    CSPCReport::Clear();
    SetText(GetTypeName());
    sort = 0;
    shownQuantity = kDifferentialVolume;
    direction = kIntrusion;
    rangeKind = kOverPressure;
}

// The four shorts of ReadBody and WriteBody, 8 bytes in all. A further stored field has to be
// added in all three places.
std::size_t CT3SPCPSDHistory::GetSize() const {
    return CSPCReport::GetSize() + 4 * sizeof(short);
}

WORD CT3SPCPSDHistory::ReadBody(std::istream& is) {
    if (CSPCReport::ReadBody(is) == 0)
        return 0;
    // Read into a local array first, so that a record that ends early leaves the four members as
    // they were. The order is that of WriteBody.
    short values[4] = {};
    for (short& value : values) {
        if (!NStream::Read(is, value))
            return 0;
    }
    sort = values[0];
    shownQuantity = values[1];
    direction = values[2];
    rangeKind = values[3];
    return 1;
}

WORD CT3SPCPSDHistory::WriteBody(std::ostream& os) {
    if (CSPCReport::WriteBody(os) == 0)
        return 0;
    NStream::Write(os, sort);
    NStream::Write(os, shownQuantity);
    NStream::Write(os, direction);
    NStream::Write(os, rangeKind);
    return os ? 1 : 0;
}

// A null list is refused before anything is built. On Cancel the report is destroyed here,
// together with the list it took over.
bool CreateT3SPCPSDHistory(const CFileSpec& spcFile, CWnd* parent, std::unique_ptr<CBaseSPCVarList> list,
                           CMakeSPCData* maker) {
    if (!list)
        return false;
    std::unique_ptr<CSPCReport> report = std::make_unique<CT3SPCPSDHistory>(spcFile, std::move(list), maker);
    if (!report->Edit(parent))
        return false;
    return CSPCReport::Run(std::move(report), parent);
}
