#pragma once
// Which reports a sample produces and how: a description, the report parameters, the report list and
// the imported pore-data sets. A child of every sample, and a document of its own (*.RPO). The report
// list and the imported sets belong to the report subsystems, which register how they are made.
#include "core/storage/CoordSubset.h"
#include "sample/base/SampleReportRecord.h"
#include "sample/report/T2ReportParams.h"

#include <memory>
#include <string>

inline constexpr WORD kReportOptionsType = 629;

class CContainer;
class CReportDataItemBase;
class CReportOptsEditor;
class CWnd;
class CReportModel;
class CReportTypeData;

// What a new method presets in its report list: the kinds of item it knows by class.
enum class EPresetItemKind { Other, PorosimetrySummary, PorosimetryTable, PorosimetryGraph, ReverberiReport };

// One item of the report list, as far as a new method's presets reach it.
class IReportListItem {
public:
    virtual ~IReportListItem() = default;
    virtual EPresetItemKind GetItemKind() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    // The item's preset: the summary takes the summary-preset choice (0 or 1), a graph its running
    // number among the graphs (from 1), the others 0.
    virtual void ApplyPreset(int value) = 0;
    // What the report-options editors show and change: the item's title with the suffix that
    // tells apart items of equal title, whether it is part of the report, and its own options.
    virtual CStr GetListText() { return CStr(); }
    virtual bool IsEnabled() const { return false; }
    virtual bool HasOptions() const { return false; }
    // Opens the item's options in the container; false when it has none to open.
    virtual bool EditOptions(CContainer* /*container*/) { return false; }
};

// The report list as the sample sees it: a streamed record whose enabled entries it counts and
// whose settings it adds to the report text.
class IReportListData : public CDataContainer {
public:
    virtual int CountEnabledReports() const = 0;
    // Answers the last item added (previous when it adds none).
    virtual CReportDataItemBase* AppendReportText(CReportTypeData* reportType, CReportModel* model,
                                                  CReportDataItemBase* previous) const {
        (void)reportType;
        (void)model;
        return previous;
    }
    // The items a new method may preset; a list without any has none.
    virtual std::size_t GetItemCount() const { return 0; }
    virtual IReportListItem* GetItem(std::size_t /*index*/) { return nullptr; }
};

class CT2ReportOptions : public CCoordSubset {
public:
    // A factory's list or set of sets comes in its cleared state: the options do not clear it again.
    using ReportListFactory = std::unique_ptr<IReportListData> (*)();
    using ImportedSetsFactory = std::unique_ptr<CDataContainer> (*)();
    // Installed at start-up by the report subsystems; each returns the one it replaced.
    static ReportListFactory SetReportListFactory(ReportListFactory factory);
    static ImportedSetsFactory SetImportedSetsFactory(ImportedSetsFactory factory);

    // A child of a sample, read from the sample's file.
    explicit CT2ReportOptions(CCoordSubset* parent);
    // A document of its own.
    CT2ReportOptions(Hub* hub, const CFileSpec& spec, int mode);
    ~CT2ReportOptions() override;

    WORD GetSubsetType() const override { return kReportOptionsType; }
    CStr GetText() const override { return m_description; }
    void SetText(const CStr& text) override { m_description = text; }
    // A root document also writes its attributes and commits.
    bool WriteSubset(CSubsetFile* file) override;

    void Clear() override { SetDefaults(); }
    void SetDefaults();
    std::size_t GetSize() const override;
    BYTE GetVersion() const override { return 3; }

    CT2ReportParams& GetParams() { return m_params; }
    const CT2ReportParams& GetParams() const { return m_params; }
    IReportListData* GetReportList() const { return m_reportList.get(); }
    CDataContainer* GetImportedSets() const { return m_importedSets.get(); }
    // Pages on the options (template 19018) in the editor frame; false without the template.
    bool OpenEditor(HWND parent) override;
    // The report selection dialog on the report list; true when the operator confirmed it. Cancel
    // leaves every item as it was when the dialog opened.
    bool ChooseReports(CWnd* parent);
    // The report-options page open on these options, told when they are read or destroyed.
    CReportOptsEditor* GetEditor() const { return m_editor; }
    void SetEditor(CReportOptsEditor* editor) { m_editor = editor; }

    // Enabled entries of the report list; 0 without one.
    int CountSelectedReports() const;
    // The list and the sets as stored, kept whole while no report subsystem reads them.
    const std::string& GetUnreadTail() const { return m_unreadTail; }

    // The description, header and logo settings, overlay, spec-limit and reference files as a
    // label and value table after the given item, then the report parameters' table and the
    // report list's text. The paths are shown as stored; nothing is opened. Answers the last
    // item added.
    HG_SAMPLE_REPORT_RECORD_HOOKS;

private:
    void MakeMembers();
    // The description, parameters and kept bytes; the list and the sets are left as they are.
    void SetOwnDefaults();

    CStr m_description;
    CT2ReportParams m_params;
    std::unique_ptr<IReportListData> m_reportList;
    CReportOptsEditor* m_editor = nullptr;
    std::unique_ptr<CDataContainer> m_importedSets;
    std::string m_unreadTail;
};

std::unique_ptr<CCoordSubset> CreateT2ReportOptionsDocument(const CFileSpec& spec, int mode);
