#pragma once
// The porosimetry sample document behind one sample file (*.SMP): the sample's own record and one
// subset for each of its parts (information, analysis conditions, report options, collected data and
// the log). It opens and saves itself in whole or, during a run, in place; it writes the attributes
// the file catalogue shows. The program's default sample and the method file (*.MTH) are the same
// document with other subset types and an extra numbering subset.
#include "sample/base/SampleBase.h"
#include "sample/measured/T2CollectedData.h"

#include <memory>

class CContainer;
class CExportOptions;
class CT2AnalysisCond;
class CT2MaterialProp;
class CT2PenetrometerProp;
class CT2ReportOptions;
class CT2SampleInfo;

inline constexpr WORD kMethodDocumentType = 635;

class CT2Sample;

// What the report items (a subsystem above the sample documents) do for a sample: build its report
// from the report list, and count, name and open the interactive-editor pages of the list's items.
// Installed at start-up; without it a sample reports nothing and has no such pages.
class IT2SampleReports {
public:
    virtual ~IT2SampleReports() = default;
    virtual void BuildReport(CT2Sample& sample, CReportModel& model) = 0;
    virtual int GetEditorPageCount(const CT2Sample& sample) const = 0;
    virtual CStr GetEditorPageTitle(const CT2Sample& sample, int index) const = 0;
    virtual bool CreateEditorPage(CT2Sample& sample, HWND parent, int index) = 0;
};

// Returns the one it replaced.
IT2SampleReports* SetT2SampleReports(IT2SampleReports* reports);

class CT2Sample : public CSampleBase, public ISampleRunFacts {
public:
    CT2Sample(Hub* hub, const CFileSpec& spec, int mode);
    ~CT2Sample() override;

    WORD GetSubsetType() const override { return kSampleDocumentType; }
    int OnQuery(const CHubKey& key, CBaseRequest& request) override;
    // A damaged sample is not edited.
    bool IsEditable() const override;
    bool FlushIfExclusive() override;

    // Links the parts and binds the sample (reading it when bind is set); every factory calls it
    // once, right after construction.
    void CompleteOpen(bool bind);

    bool ReadSubset(CSubsetFile* file) override;
    bool WriteSubset(CSubsetFile* file) override;
    bool WriteToFile(const CFileSpec& spec) override;
    bool WriteRunData(CSubsetFile* file) override;
    bool ImportFromFile(const CFileSpec& spec, int mode) override;
    int CountSelectedReports() const override;
    // Through the installed report items.
    void BuildReport(CReportModel& model) override;
    int GetEditorPageCount() const override;
    CStr GetEditorPageTitle(int index) const override;
    bool CreateEditorPage(HWND parent, int index) override;
    // Flags 4 or 8 clear the measured data while the editor window is hidden; with 4 one starting
    // point stays.
    void OnEditorRefresh(HWND window, WORD flags) override;
    // All pages: the information, conditions and report-options editors.
    bool OpenEditor(HWND parent) override;
    // The basic view.
    bool OpenAlternateEditor(HWND parent) override;
    // Pages of the full editor set that exist; true only when all three were made.
    virtual bool CreateEditors(CContainer* container);
    virtual bool CreateMainEditor(CContainer* container);
    // The information page of the full editor set: the sample's, the default sample's or the
    // method's.
    virtual bool CreateInfoEditor(CContainer* container);
    void SetDefaults() override;
    void Clear() override { SetDefaults(); }

    CSampleInformationBase* GetSampleInfo() override;
    const CSampleInformationBase* GetSampleInfo() const override;
    CollectedDataBase* GetCollectedData() override;
    const CollectedDataBase* GetCollectedData() const override;

    CT2SampleInfo* GetT2SampleInfo() const { return m_info.get(); }
    CT2AnalysisCond* GetAnalysisCond() const { return m_conditions.get(); }
    CT2ReportOptions* GetReportOptions() const { return m_reportOptions.get(); }
    CT2CollectedData* GetT2CollectedData() const { return m_collected.get(); }
    CT2MaterialProp* GetMaterialProp() const;
    CT2PenetrometerProp* GetPenetrometerProp() const;

    // All four parts and the log exist and are bound.
    bool IsComplete() const;
    // A part of the file could not be read: the sample shows what it could read and is never
    // written back, neither by a save nor by a run.
    bool IsDamaged() const { return m_damaged; }
    // Applies the method's parts to a sample without data: information (keeping the data-entry
    // choice), penetrometer, conditions, report options, then the numbering.
    bool ImportMethodParts(const CFileSpec& source);

    // The settings of the sample as report text after the given item: a caption and the sample
    // information's text (with its material and penetrometer), a caption and the analysis
    // conditions' text with the pressure table, a caption and the report options' text (with the report
    // parameters'). Answers the last item added.
    CReportDataItemBase* AppendReportText(CReportTypeData* reportType, CReportModel* model,
                                          CReportDataItemBase* previous) const;
    // The sections the export options select, each after its caption when the options ask for
    // captions: the settings (information, conditions with the pressure table as the settings
    // detail, report options), and the collected data of an analysed sample. The sample log
    // writes no report text.
    CReportDataItemBase* AppendExportReportText(CReportTypeData* reportType, CReportModel* model,
                                                const CExportOptions& options,
                                                CReportDataItemBase* previous) const;
    // The measured data of an analysed sample as report text after the given item: a caption,
    // the point table and the raw table. Answers the last item added.
    CReportDataItemBase* AppendCollectedDataText(CReportTypeData& reportType, CReportModel& model,
                                                 CReportDataItemBase* previous) const;
    // What a finished run sends to its second destination: the measured data, so that the
    // operator sees every point the run took.
    void AddSummaryItems(CReportTypeData& reportType, CReportModel& model, int option) override;

    // ISampleRunFacts
    WORD GetSampleStatus() const override { return GetStatus(); }
    WORD GetDataEntryChoice() const override;

protected:
    void WriteHeaderAttributes(CSubsetFile& file) override;
    CStr GetKindTag() const override;
    // The sample's own sequence; the default sample and the method put the numbering first.
    bool ReadSampleParts(CSubsetFile* file);
    bool WriteSampleParts(CSubsetFile* file);
    // A part of the file failed to read: its bytes are damaged, and the sample says so once,
    // naming the parts, or the system could not read it now, and the sample says that. Either way
    // what stands in for the part is not the file's content, and nothing is written. True when a
    // part failed.
    bool NoteUnreadableParts(const CSubsetFile* file);

private:
    // Status 8 with entered data becomes 4, in the file too.
    void ApplyEnteredDataStatus();
    bool IsMethodFile(const CSubsetFile& file) const;
    void ReadMethodPenetrometer(CSubsetFile& file);
    bool RefuseDamagedWrite() const;
    // Parts the system could not read while the sample was opened, the file sound as far as it
    // was read, are read once more: nothing was edited yet that the read could take away.
    void ReadFailedPartsAgain(CSubsetFile* file);

    std::unique_ptr<CT2SampleInfo> m_info;
    std::unique_ptr<CT2AnalysisCond> m_conditions;
    std::unique_ptr<CT2ReportOptions> m_reportOptions;
    std::unique_ptr<CT2CollectedData> m_collected;
    // Set while a full write goes to a method file: the status written there is 8, whatever the
    // sample's own.
    bool m_writingMethod = false;
    bool m_damaged = false;
};

// The program's default sample, from which new samples take their settings; it keeps the
// penetrometer but no measured points, and its numbering.
class CT2DefaultSample : public CT2Sample {
public:
    using CT2Sample::CT2Sample;
    bool ReadSubset(CSubsetFile* file) override;
    bool WriteSubset(CSubsetFile* file) override;
    bool CreateMainEditor(CContainer* container) override;
    bool CreateInfoEditor(CContainer* container) override;
};

// A method file: the parts of a sample without collected data or log, the template of new samples.
class CHgPoroMethod : public CT2Sample {
public:
    using CT2Sample::CT2Sample;
    WORD GetSubsetType() const override { return kMethodDocumentType; }
    bool ReadSubset(CSubsetFile* file) override;
    bool WriteSubset(CSubsetFile* file) override;
    // Only when the method's template exists.
    bool CreateMainEditor(CContainer* container) override;
    bool CreateInfoEditor(CContainer* container) override;

protected:
    CStr GetKindTag() const override;
};

// The factories; each binds the new document to the program's catalogue.
std::unique_ptr<CT2Sample> CreateT2Sample(const CFileSpec& spec, int mode);
std::unique_ptr<CT2Sample> CreateT2DefaultSample(Hub* hub, const CFileSpec& spec, const CStr& family,
                                                 int mode);
std::unique_ptr<CHgPoroMethod> CreateHgPoroMethod(const CFileSpec& spec, int mode, bool read);
std::unique_ptr<CCoordSubset> CreateHgPoroMethodDocument(const CFileSpec& spec, int mode);

// The six document kinds by file type: sample, material properties, penetrometer, analysis
// conditions, report options and method. False when one was already registered.
bool RegisterT2DocumentFactories();
// What the program's start-up registers: the file families with "T410" current, then the
// document kinds.
void RegisterSampleDocuments();
