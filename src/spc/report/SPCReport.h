#pragma once
// The definition of an SPC report as the SPC file keeps one per kind: the page header (title,
// logo and its size), where the report goes, whether a table of values is added and whether the
// samples' SPC values are recalculated, and the sample files. The kinds add their own settings and
// draw their charts from the values the run collects into the sample list.
#include "core/data/ReportDest.h"
#include "core/storage/CoordSubset.h"
#include "core/text/Str.h"
#include "sample/conditions/SampleDescriptors.h"
#include "spc/report/SPCSampleList.h"

#include <memory>

class CBaseSPCVarList;
class CBaseSPCVariable;
class CInteruptFunc;
class CMakeSPCData;
class CReportModel;
class CReportTypeData;
class CWnd;

class CSPCReport : public CCoordSubset {
public:
    static constexpr const char16_t* kDefaultLogo = u"qvnlogo.emf";

    // On the SPC file of the program's catalogue (mode 3, flag 0); takes the variable list over.
    // The kind binds itself once it is whole, which reads the stored definition or clears it.
    CSPCReport(const CFileSpec& file, std::unique_ptr<CBaseSPCVarList> list, CMakeSPCData* maker);
    CSPCReport(Hub* hub, const CFileSpec& file, std::unique_ptr<CBaseSPCVarList> list, CMakeSPCData* maker);
    ~CSPCReport() override;

    // The variables the chart shows, at most four, and the x-axis type.
    virtual void CollectVariables(CSPCVarTable& table, CSPCSampleList::ESort& sort) const = 0;
    virtual bool Edit(CWnd* parent) = 0;
    // The kind's graphs and tables from the sample list's run data; a job that finishes the work
    // in idle steps, or none when all is done.
    virtual CInteruptFunc* Generate(CReportTypeData* type, CReportModel* model) = 0;
    virtual CStr GetTypeName() const = 0;

    void Clear() override;
    std::size_t GetSize() const override;
    // The own file (null spec or its spec) through the open file the report holds, also while the
    // variable list edits that file; any other file is opened for the write alone: the report
    // stays bound to its own file.
    bool WriteToFile(const CFileSpec& spec) override;
    // The definition written into its own file, as the editor's Save button writes it; a failure
    // is told with its reason.
    bool SaveDefinition();

    // With the recalculate flag: the write-back of this run, from the question (when the INI file
    // asks for it; the answers are kept there) or from the stored answer. Without the flag nothing
    // is read or written and nothing is written back.
    void DecideWriteBack(CWnd* parent);
    // The write-back decided, then the print job posted to the file subsystem's second deferred
    // queue, which owns the report from then on. False when there is no queue (the report goes).
    static bool Run(std::unique_ptr<CSPCReport> report, CWnd* parent);

    void SetTitle(const CStr& title) { m_title = title; }
    const CStr& GetTitle() const { return m_title; }
    // The title as the editor's field edits it.
    CStr& EditableTitle() { return m_title; }

    short showTitle = 1;
    short showLogo = 1;
    CStr logoFile;
    DBitmapHeight logoHeight;
    DBitmapWidth logoWidth;
    CReportDest destination;
    CReportDest keptDestination;
    short valueTable = 0;
    short recalculate = 0;
    // Decided for each run, never stored.
    short writeBack = 0;

    CBaseSPCVarList& GetVariableList() const { return *m_list; }
    CSPCSampleList& GetSamples() { return m_samples; }
    const CSPCSampleList& GetSamples() const { return m_samples; }
    CReportModel* GetModel() const { return m_model; }
    void SetModel(CReportModel* model) { m_model = model; }
    // The list's variable that a stored one names (the same variable, from the same first value),
    // or null when the list no longer holds it.
    const CBaseSPCVariable* FindListVariable(const CBaseSPCVariable& stored) const;

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    bool WriteThroughOwnHold();

    CStr m_title;
    std::unique_ptr<CBaseSPCVarList> m_list;
    CSPCSampleList m_samples;
    CReportModel* m_model = nullptr;
};
