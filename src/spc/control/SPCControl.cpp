#include "spc/control/SPCControl.h"

#include "core/catalogue/FileManager.h"
#include "core/data/ByteStream.h"
#include "spc/variables/SPCVarList.h"

namespace {

constexpr UINT kIdsTypeName = 2288;

} // namespace

CSPCControl::CSPCControl(const CFileSpec& file, std::unique_ptr<CBaseSPCVarList> list, CMakeSPCData* maker)
    : CSPCControl(GetFileCatalogue(), file, std::move(list), maker) {}

CSPCControl::CSPCControl(Hub* hub, const CFileSpec& file, std::unique_ptr<CBaseSPCVarList> list,
                         CMakeSPCData* maker)
    : CSPCReport(hub, file, std::move(list), maker) {
    Clear();
    Bind();
}

CStr CSPCControl::GetTypeName() const {
    return CStr(kIdsTypeName);
}

void CSPCControl::CollectVariables(CSPCVarTable& table, CSPCSampleList::ESort& sort) const {
    sort = CSPCSampleList::SortFromStored(xAxisType);
    table.RemoveAll();
    for (const CControlGraph& chart : charts) {
        if (chart.IsUsed())
            table.AddCopy(chart.GetVariable());
    }
}

std::size_t CSPCControl::SlotOfVariable(WORD m) const {
    WORD seen = 0;
    for (std::size_t slot = 0; slot < kCharts; ++slot) {
        if (!charts[slot].IsUsed())
            continue;
        if (seen == m)
            return slot;
        ++seen;
    }
    return kCharts;
}

bool CSPCControl::Edit(CWnd* /*parent*/) {
    // The editor dialogs come with the report's editors.
    return false;
}

void CSPCControl::Clear() {
    CSPCReport::Clear();
    SetText(GetTypeName());
    xAxisType = CSPCSampleList::kSortByTime;
    for (CControlGraph& chart : charts)
        chart.Clear();
}

std::size_t CSPCControl::GetSize() const {
    std::size_t size = CSPCReport::GetSize() + 2;
    for (const CControlGraph& chart : charts)
        size += chart.GetSize();
    return size;
}

void CSPCControl::MatchListVariable(CControlGraph& chart) {
    const CBaseSPCVarList& list = GetVariableList();
    const CBaseSPCVariable& stored = chart.GetVariable();
    for (WORD i = 0; i < list.GetCount(); ++i) {
        const CBaseSPCVariable* candidate = list.GetVariable(i);
        if (candidate && candidate->IsSameVariable(stored) && candidate->GetFirst() == stored.GetFirst()) {
            chart.SetVariable(*candidate);
            return;
        }
    }
    chart.Clear();
}

WORD CSPCControl::ReadBody(std::istream& is) {
    if (CSPCReport::ReadBody(is) == 0)
        return 0;
    short type = 0;
    if (!NStream::Read(is, type))
        return 0;
    xAxisType = CSPCSampleList::SortFromStored(type);
    for (CControlGraph& chart : charts) {
        if (chart.Read(is) == 0)
            break;
        MatchListVariable(chart);
    }
    return is ? 1 : 0;
}

WORD CSPCControl::WriteBody(std::ostream& os) {
    if (CSPCReport::WriteBody(os) == 0)
        return 0;
    NStream::Write(os, xAxisType);
    for (CControlGraph& chart : charts)
        chart.Write(os);
    return os ? 1 : 0;
}
