/*
 * Adapts a report list to the interface that a sample's report options work with. Streaming,
 * clearing, counting and printing are forwarded to the owned list, while GetItem wraps single
 * positions in small preset objects that refer back to that list. Indices are positions of the
 * current list, even when the older list is the one held. Registration at the end makes the
 * current list the default for new options records.
 */
#include "hgreports/lists/ReportListData.h"

#include "hgreports/graph/PorosimetryGraph.h"
#include "hgreports/lists/HgReportList.h"
#include "hgreports/lists/T3XXReportList.h"
#include "hgreports/reverberi/ReverberiReport.h"
#include "hgreports/table/PorosimetryTable.h"

namespace {

// A position of the list as a new method's presets see it.
class CPresetItem : public IReportListItem {
public:
    // Holds references to the list and the item, so it must not outlive either; CHgReportListData
    // keeps both the list and these wrappers.
    CPresetItem(const CHgReportListBase& list, WORD position, CT2Report& item, EPresetItemKind kind)
        : m_list(list), m_position(position), m_item(item), m_kind(kind) {}
    EPresetItemKind GetItemKind() const override { return m_kind; }
    void SetEnabled(bool enabled) override { m_item.SetEnabled(enabled ? 1 : 0); }
    void ApplyPreset(int value) override { m_item.ApplyPreset(value); }
    CStr GetListText() override {
        // The title is refreshed before the suffix is asked for, because the suffix comes from
        // comparing this item's title with the others in the list.
        m_item.UpdateTitle();
        CStr text = m_item.GetTitle();
        text += m_list.GetTitleSuffix(m_position);
        return text;
    }
    bool IsEnabled() const override { return m_item.IsEnabled(); }
    bool HasOptions() const override { return m_item.HasEditor(); }
    bool EditOptions(CContainer* container) override { return m_item.Edit(container); }

private:
    const CHgReportListBase& m_list;
    WORD m_position;
    CT2Report& m_item;
    EPresetItemKind m_kind;
};

// The class decides first, so a graph or table is recognised wherever it stands. Only the summary
// and Reverberi items are told apart by position, which must therefore be one of the current list:
// 0 and 17.
EPresetItemKind KindOf(const CT2Report& item, WORD position) {
    if (dynamic_cast<const CPorosimetryGraph*>(&item))
        return EPresetItemKind::PorosimetryGraph;
    if (dynamic_cast<const CPorosimetryTable*>(&item))
        return EPresetItemKind::PorosimetryTable;
    if (position == POSITION_SUMMARY)
        return EPresetItemKind::PorosimetrySummary;
    if (position == POSITION_REVERBERI)
        return EPresetItemKind::ReverberiReport;
    return EPresetItemKind::Other;
}

} // namespace

CHgReportListData::CHgReportListData(std::unique_ptr<CHgReportListBase> list) : m_list(std::move(list)) {}

CHgReportListData::~CHgReportListData() = default;

WORD CHgReportListData::Read(std::istream& is) {
    return m_list->Read(is);
}

WORD CHgReportListData::Write(std::ostream& os) {
    return m_list->Write(os);
}

std::size_t CHgReportListData::GetSize() const {
    return m_list->GetSize();
}

void CHgReportListData::Clear() {
    m_list->Clear();
}

int CHgReportListData::CountEnabledReports() const {
    return m_list->CountEnabled();
}

CReportDataItemBase* CHgReportListData::AppendReportText(CReportTypeData* reportType, CReportModel* model,
                                                         CReportDataItemBase* previous) const {
    // The options text keeps its row labels.
    return m_list->AppendSettingsReport(reportType, model, 1, previous);
}

// The count is 21 for both lists. With the older list some of these indices have no item, so
// callers must expect null from GetItem.
std::size_t CHgReportListData::GetItemCount() const {
    return CHgReportList::kItemCount;
}

IReportListItem* CHgReportListData::GetItem(std::size_t index) {
    if (index >= CHgReportList::kItemCount)
        return nullptr;
    const auto position = static_cast<WORD>(index);
    // GetReport translates the position where needed. For the older list, index 14 yields its
    // compressibility item, while index 12 yields null because it holds no such kind.
    CT2Report* item = m_list->GetReport(position);
    if (!item)
        return nullptr;
    // Resizing to the same fixed size leaves wrappers made for other indices in place, so pointers
    // to them stay valid.
    m_presetItems.resize(CHgReportList::kItemCount);
    // A fresh wrapper replaces the one for this index, so a pointer returned earlier for the same
    // index dangles after this call.
    m_presetItems[index] = std::make_unique<CPresetItem>(*m_list, position, *item, KindOf(*item, position));
    return m_presetItems[index].get();
}

std::unique_ptr<IReportListData> MakeCurrentReportListData() {
    return std::make_unique<CHgReportListData>(std::make_unique<CHgReportList>());
}

std::unique_ptr<IReportListData> MakePreviousReportListData() {
    return std::make_unique<CHgReportListData>(std::make_unique<CT3XXReportList>());
}

CHgReportListBase* GetHgReportList(const CT2ReportOptions& options) {
    // The cast gives null both when the options hold no list and when they hold another kind of
    // list data.
    auto* data = dynamic_cast<CHgReportListData*>(options.GetReportList());
    return data ? &data->GetList() : nullptr;
}

void RegisterHgReportLists() {
    RegisterReverberiReport();
    CT2ReportOptions::SetReportListFactory(&MakeCurrentReportListData);
}
