#pragma once
// The sample files of an SPC report in the order the user chose (or, in folder mode, every
// qualifying sample file of the sample folder), and during a run the values of each file for the
// run's variables, the order in which the samples are shown and the x position of each.
#include "core/data/DataContainer.h"
#include "core/data/DynamicTable.h"
#include "core/storage/FileSpec.h"
#include "core/text/Str.h"
#include "spc/variables/SPCVarTable.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CBaseSPCVarList;
class CMakeSPCData;
class CReportDataItemBase;
class CReportModel;
class CReportTableData;
class CReportTypeData;
class CWnd;

// What a run found for one sample file.
struct SSPCSampleRecord {
    static constexpr std::size_t kMaxValues = 4;

    CStr identification;
    std::int64_t analysisTime = 0; // 0: no time
    std::array<double, kMaxValues> values{};
    std::array<WORD, kMaxValues> present{};
    // The file was chosen but is no longer on the disk.
    bool missing = false;
};

class CSPCSampleList : public CDataContainer {
public:
    // The x-axis type of a report: the order of the samples and what their x positions count.
    enum ESort : short {
        kSortByTime = 0,  // analysis time; positions 1 to n
        kSortByName = 1,  // full path; positions 1 to n
        kSortDate = 2,    // analysis time; the date as a year with its fraction
        kSortMinutes = 3, // analysis time; minutes after the first sample, plus 1
        kSortDays = 4,    // analysis time; days after the first sample, plus 1
    };
    // The status words of a sample the maker could not serve.
    static constexpr DWORD kOutOfRange = 16;
    static constexpr DWORD kNoMaker = 32;

    explicit CSPCSampleList(CMakeSPCData* maker);
    CSPCSampleList(const CSPCSampleList&) = delete;
    CSPCSampleList& operator=(const CSPCSampleList&) = delete;
    ~CSPCSampleList() override;

    void Clear() override;
    std::size_t GetSize() const override;
    BYTE GetVersion() const override { return 2; }

    WORD GetSampleCount() const { return m_files.GetCount(); }
    // The table's empty default beyond the count.
    const CFileSpec& GetSampleFile(WORD i) const;
    void AddSampleFile(const CFileSpec& spec);
    void RemoveSampleFiles() { m_files.RemoveAll(); }
    short GetFolderMode() const { return m_folderMode; }
    // Neither a sample file nor a folder to take samples from: a report has nothing to run on.
    bool HasNoSource() const { return GetSampleCount() == 0 && GetFolderMode() == 0; }
    void SetFolderMode(short mode) { m_folderMode = mode; }
    CMakeSPCData* GetMaker() const { return m_maker; }

    // The sample files chosen in the multi-file selector under the caption, in the user's order,
    // with the folder-mode box; false (the table as it was) when the user cancelled. In folder
    // mode the folder the selector showed is kept as the table's first entry, the folder with the
    // sample mask, ahead of the chosen files (kept for when the box is cleared again).
    bool SelectSamples(const CStr& caption, CWnd* parent = nullptr);

    // The folder a folder-mode report lists: the one kept by the selector, else the sample folder
    // of the file subsystem (a definition saved before folders were kept).
    CStr GetListedFolder() const;
    // The folder the last collection listed; empty before one.
    const CStr& GetCollectedFolder() const { return m_collectedFolder; }

    // In folder mode, the file table becomes every sample file of the listed folder (or the one
    // given) that is no new sample (status 8) and was not written by an application of another
    // category than the maker's; for the run only, as nothing saves it. The sample files of the
    // folder that cannot be read are left out and named among the run's unreadable samples.
    void CollectFolderSamples();
    void CollectFolderSamples(const CStr& folder);

    // The run: the variables (taken over), one empty record per sample file and the list's order.
    void StartRun(std::unique_ptr<CSPCVarTable> variables);
    // One step of the run's collection: the record of file k from its SPC values, updated for the
    // list (force: recomputed whatever is stored; save: written back). False when the sample was
    // skipped (its record keeps no time and no values).
    bool CollectSample(WORD k, const CBaseSPCVarList& list, bool force, bool save);
    // The lines "file: reason" of the run's samples whose values could not be written back.
    const std::vector<CStr>& GetNotWritten() const { return m_notWritten; }
    // The messages that collecting the run's samples would have shown one box at a time (a
    // damaged file, a part that cannot be read), in the order they came.
    const std::vector<CStr>& GetUnreadable() const { return m_unreadable; }
    // The chosen files of the run's samples that are no longer on the disk, in list order.
    const std::vector<CStr>& GetMissing() const { return m_missing; }
    // The sample files of the listed folder that the table had no room for (it holds at most
    // 65,535): the report and the run's closing message say how many were left out.
    std::size_t GetLeftOutCount() const { return m_leftOut; }
    // "N samples were left out ...", empty when none were.
    CStr LeftOutText() const;
    // The display order for the x-axis type, after the collection.
    void OrderSamples(ESort type);
    // The files of the samples without an analysis time, in display order, when the order's
    // x-axis counts time (types 2 to 4): those samples have no place on it. A missing file is
    // named as missing instead.
    std::vector<CStr> GetUndatedOnTimeAxis() const;
    // The sample at display position i has a place on the x axis of the type: every sample does
    // on a numbered axis, a sample with an analysis time on a time axis.
    bool IsOnAxis(ESort type, WORD i) const;

    WORD GetVariableCount() const;
    // The table's default (empty) variable when v is out of range.
    const CBaseSPCVariable* GetVariable(WORD v) const;
    // Positions i are display positions.
    WORD GetDisplayedFile(WORD i) const;
    const SSPCSampleRecord& GetDisplayedRecord(WORD i) const;
    bool HasValue(WORD i, WORD v) const;
    // The value as the sample holds it, in the variable's base unit: not pulled onto the format's
    // limits (a stored 100.4 % stays 100.4 where the format shows no decimals).
    double GetValue(WORD i, WORD v) const;
    // The value in the user's active unit.
    double GetDisplayValue(WORD i, WORD v) const;
    // On a time axis t0 is the earliest analysis time of the run: an undated sample, which sorts
    // first, does not move every other sample decades away.
    double GetXPosition(ESort type, WORD i) const;
    std::int64_t GetEarliestTime() const { return m_earliest; }
    std::int64_t GetLatestTime() const { return m_latest; }

    // The page header of a report type: title and logo by their flags, the program's name, and
    // the span of the analysis times with the time the report was made.
    void AddReportHeader(CReportTypeData& type, bool showTitle, const CStr& title, bool showLogo,
                         const CStr& logoFile, double logoHeight, double logoWidth) const;
    // The table of every sample's values in display order, anchored to the item when one is given.
    CReportTableData* AddValueTable(CReportTypeData& type, CReportModel& model, CReportDataItemBase* anchor,
                                    const CStr& title) const;

    // A stored x-axis type outside the known ones (only a damaged file holds one) is taken as 0.
    static ESort SortFromStored(short stored);

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    // The folder of the folder entry; empty without one.
    CStr KeptFolder() const;
    void ClearRunData();
    // The categories whose applications' files a sample list never takes: 1 to 5 but the maker's.
    std::vector<int> ExcludedCategories() const;

    TDynamicTableDC<CFileSpec> m_files;
    short m_folderMode = 0;
    std::unique_ptr<CSPCVarTable> m_variables;
    std::vector<WORD> m_order;
    std::vector<SSPCSampleRecord> m_records;
    std::vector<CStr> m_notWritten;
    std::vector<CStr> m_unreadable;
    std::vector<CStr> m_missing;
    // What the folder listing could not read, for the next run's unreadable samples.
    std::vector<CStr> m_unlisted;
    std::size_t m_leftOut = 0;
    ESort m_orderType = kSortByTime;
    std::int64_t m_earliest = 0;
    std::int64_t m_latest = 0;
    CStr m_collectedFolder;
    CMakeSPCData* m_maker;
};
