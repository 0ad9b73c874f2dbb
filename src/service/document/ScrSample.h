#pragma once
// A service test as one document: its identification, its conditions with the script, its report
// options with the section list, the data recorded while it ran and its log, all in one "*.SVT"
// file. It is a sample document like the porosimetry sample: opened through the file catalogue,
// reported through the sample report step, saved whole by an editor and in parts by a run.
#include "sample/base/SampleBase.h"

#include <memory>

class CContainer;
class CScrAnalysisCond;
class CScrCollectedData;
class CScrReportOpt;
class CScrSampleInfo;
class CWnd;

inline constexpr WORD kScrSampleType = 1050;
inline constexpr WORD kScrSampleType067 = 1620;

class CScrSample : public CSampleBase {
public:
    CScrSample(int variant, Hub* hub, const CFileSpec& spec, int mode, bool reportErrors);
    ~CScrSample() override;

    WORD GetSubsetType() const override { return GetFileType(); }
    WORD GetFileType() const;
    int GetVariant() const { return m_variant; }
    // A part of the file could not be read: the test is shown read-only and never saved over it.
    bool IsDamaged() const { return m_damaged; }

    void ReportFileError() override;
    bool WriteToFile(const CFileSpec& spec) override;
    bool ReadSubset(CSubsetFile* file) override;
    bool WriteSubset(CSubsetFile* file) override;
    bool IsEditable() const override;
    bool FlushIfExclusive() override;
    // The window's pages: the basic view is the whole test on one form, all pages are the
    // information, the conditions and the report options.
    bool OpenEditor(HWND parent) override;
    bool OpenAlternateEditor(HWND parent) override;
    bool OpenEditors(CContainer* container);

    CSampleInformationBase* GetSampleInfo() override;
    const CSampleInformationBase* GetSampleInfo() const override;
    CollectedDataBase* GetCollectedData() override;
    const CollectedDataBase* GetCollectedData() const override;
    bool WriteRunData(CSubsetFile* file) override { return WriteRecordedData(file); }
    bool ImportFromFile(const CFileSpec& spec, int mode) override { return ImportSettings(spec, mode); }
    int CountSelectedReports() const override;
    // The operator's choice of sections for a report asked for by hand; false when cancelled.
    bool CanReport() const override;
    void BuildReport(CReportModel& model) override { BuildTestReport(model); }
    void AddSummaryItems(CReportTypeData& reportType, CReportModel& model, int option) override;
    void MakeIdControlForFile(NewSampleIDControl& result, const CFileSpec& templateSpec,
                              const CFileSpec& spec) override;
    void SetDefaults() override;

    CScrSampleInfo* GetInfo() const { return m_info.get(); }
    CScrAnalysisCond* GetConditions() const { return m_conditions.get(); }
    CScrReportOpt* GetReportOptions() const { return m_reportOptions.get(); }
    CScrCollectedData* GetRecordedData() const { return m_recorded.get(); }

    // Only in sample status 8, and never from a file that cannot be read whole: the information,
    // the conditions and the report options, stopping at the first that fails.
    bool ImportSettings(const CFileSpec& spec, int flag);
    bool ChooseReports(CWnd* parent);
    bool WriteRecordedData(CSubsetFile* file);
    // Readies the test for another run: its recorded data emptied (the step results stay) and status
    // 8, not yet written.
    void ClearForNewRun();

    // The results report: the pass/fail summary, then one report type per enabled section that
    // has something to show. Returns the last section's last item.
    CReportDataItemBase* BuildTestReport(CReportModel& model);
    void BuildContentsReport(CReportModel& model);
    CReportDataItemBase* AddSummaryReportItems(CReportTypeData* reportType, CReportModel* model, int options,
                                               CReportDataItemBase* after) override;
    void AddReportHeader(CReportTypeData& reportType, bool withNote);
    void AddResultSummary(CReportModel& model);

protected:
    CStr GetKindTag() const override;

private:
    bool ReadParts(CSubsetFile* file);
    void MarkDamaged();
    // The system could not read a part now: the test is read-only, and says why, without calling
    // the file damaged.
    void MarkNotReadNow(const CSubsetFile& file);
    // A part that failed to read when the test was opened (bytes found damaged, or a read the
    // system failed) makes the test read-only; a failed read is made once more first.
    void CheckDamage();
    bool HasFailedPart(const CSubsetFile& file) const;
    // The subset file takes its plain subsets up to the segments of the script and the list.
    void SetSegmentThreshold();
    CReportDataItemBase* AddContents(CReportTypeData* reportType, CReportModel* model,
                                     CReportDataItemBase* after, bool labelledPath);

    int m_variant;
    std::unique_ptr<CScrSampleInfo> m_info;
    std::unique_ptr<CScrAnalysisCond> m_conditions;
    std::unique_ptr<CScrReportOpt> m_reportOptions;
    std::unique_ptr<CScrCollectedData> m_recorded;
    bool m_damaged = false;
};

// The factories of the two variants' test files.
std::unique_ptr<CCoordSubset> CreateScrSampleVariant0(const CFileSpec& spec, int mode);
std::unique_ptr<CCoordSubset> CreateScrSampleVariant1(const CFileSpec& spec, int mode);
