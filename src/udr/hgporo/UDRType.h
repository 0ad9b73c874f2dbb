#pragma once
// The porosimetry report item whose pages come from user Python scripts: five script slots, the
// scripts list they choose from, and the sub-reports of the last run. The sample's report runs the
// slots' scripts in place of a calculation; each graph, table, summary or output text a script
// made then becomes one titled page.
#include "hgreports/items/T2Report.h"
#include "udr/hgporo/EditReportType.h"
#include "udr/hgporo/UDRHgPoroState.h"
#include "udr/run/UserDefReportType.h"

namespace NHgPoro {

class CUDRType : public CUserDefReportType, public CT2Report, public CEditReportType {
public:
    CUDRType();
    CUDRType(const CUDRType&) = delete;
    CUDRType& operator=(const CUDRType&) = delete;
    ~CUDRType() override;

    // Off, five default slots, no outputs, an empty scripts list.
    void Reset() override;
    std::size_t GetSize() const override;
    CStr GetClassName() const override { return CStr(u"CUDRType"); }

    // Runs the slots' scripts for the sample (under interactive editing only the slot edited).
    bool InitReport(const CT2Sample& sample);

    SUDRHgPoroState& GetHgState() const;
    NHgPoro::SUDRConfig& GetConfig(int slot) const;
    CUDRScripts& GetScripts() const { return *GetState()->scripts; }

    // Sub-reports are numbered across the five outputs in slot order, then in list order.
    int GetSubReportCount() const;
    const CUDRSubReport* FindSubReport(int index) const;
    // The sub-report's title, with its kind (and its number among equal ones) when another
    // sub-report has the same title.
    CStr FormatSubReportTitle(int index) const;
    static CStr GetSubReportKindLabel(int kind);
    // The slot's name; the default name for an index outside 0..4.
    CStr GetConfigName(int index) const;
    static int GetConfigCount() { return kUDRSlotCount; }
    // "<name> :" where a slot still named with the default gets "<word> <number>".
    CStr GetJobTitle(int slot) const;

    bool HasEditor() const override { return true; }
    // The item's page beside the report options: its slots and scripts list.
    bool Edit(CContainer* container) override;
    int GetOutputCount() const override { return GetSubReportCount(); }
    // One interactive page per slot that runs a script, in slot order: a slot without one has
    // nothing to show. Page index names the slot SlotOfPage gives.
    CStr GetInteractiveEditorName(int index) const override { return GetConfigName(SlotOfPage(index)); }
    int GetInteractiveEditorCount() const override;
    // The slot of interactive page index; -1 when there is no such page.
    int SlotOfPage(int index) const;
    // Page index's slot: none when the report list's first item is no summary.
    bool OpenInteractiveEditor(CWnd* parent, Hub* hub, CT2Sample* sample, int index) override;
    CStr GetPageTitle(WORD page) const override { return FormatSubReportTitle(page); }
    CReportDataItemBase* AppendSettingsReport(CReportTypeData* reportType, CReportModel* model,
                                              BYTE exportFlag, CReportDataItemBase* anchor) override;
    void UpdateTitle() override {}
    bool HasGraphData() const override { return false; }
    // Under interactive editing the range of the slot edited; otherwise the widest range.
    TRange GetPressureRange() const override;
    void SetPressureRange(const TFormattedNumeric<double>& minimum,
                          const TFormattedNumeric<double>& maximum) override;

    bool IsEditableReportType() const override { return true; }
    bool IsExportableReportType() const override { return false; }

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;
    bool OnCalculate(CT2PreparedData& /*data*/) override { return true; }
    bool OnCalculateForReport(CT2Sample& sample, CT2PreparedData& data) override;
    CReportDataItemBase* OnGenerate(WORD page, CT2PreparedData& data, CReportTypeData* reportType,
                                    CReportModel* model, CReportDataItemBase* anchor) override;

private:
    class CUDREditPressures;

    // The first slot an interactive page works on, while the item is under interactive editing.
    NHgPoro::SUDRConfig* InteractiveConfig() const;
};

// Makes the report lists build this item at the user-defined position.
void RegisterUDRType();

} // namespace NHgPoro
