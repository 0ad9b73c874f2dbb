#pragma once
// What every report definition has: a name and the error messages collected while it generates,
// which it can turn into an error table in the report.
#include "core/text/Str.h"
#include "platform/runtime/WinTypes.h"

#include <cstddef>
#include <vector>

class CReportDataItemBase;
class CReportModel;
class CReportTableData;
class CReportTypeData;

class CReport {
public:
    CReport() = default;
    virtual ~CReport() = default;

    virtual CStr GetClassName() const { return CStr(u"CReport"); }
    virtual CStr GetTitle() const { return CStr(); }
    virtual int GetReserved1() const { return 0; }
    // The report and editor pages this definition contributes.
    virtual int GetPageCount() const { return 1; }
    virtual CStr GetName() const { return m_name; }
    virtual int GetReserved2() const { return 0; }
    virtual void Notify(int /*first*/, int /*second*/) {}

    void SetName(const CStr& name) { m_name = name; }

    // 1 while an interactive editor works on the definition: its outputs then show every result
    // and scale themselves automatically. Not stored.
    BYTE GetInteractiveEditorFlag() const { return m_interactiveEditor; }
    void SetInteractiveEditorFlag(BYTE flag) { m_interactiveEditor = flag; }
    bool IsInInteractiveEditor() const { return m_interactiveEditor != 0; }

    // False, and nothing kept, while collection is off.
    bool AddError(const CStr& message);
    bool AddErrorId(UINT stringId);
    void SetCollectErrors(bool collect) { m_collectErrors = collect ? 1 : 0; }
    bool IsCollectingErrors() const { return m_collectErrors != 0; }
    const std::vector<CStr>& GetErrors() const { return m_errors; }

    // Each calculation of the definition starts with an empty error list, and each generation with
    // the errors of the last calculation only: messages of earlier reports never show again, and
    // a rule that adds a message only to an empty list sees this run's list.
    void BeginCalculation();
    void EndCalculation();
    void BeginGeneration();

    // A one-column table of the collected errors under the report's title, placed below the
    // previous item. Without errors it shows an internal message, so that the call is never silent.
    CReportTableData* DoError(CReportTypeData* reportType, CReportModel* model,
                              CReportDataItemBase* previous);
    // The same table of the given messages only.
    CReportTableData* DoMessageTable(CReportTypeData* reportType, CReportModel* model,
                                     CReportDataItemBase* previous, const std::vector<CStr>& messages);

private:
    CStr m_name;
    BYTE m_interactiveEditor = 0;
    BYTE m_collectErrors = 1;
    std::vector<CStr> m_errors;
    // How many of the errors the last calculation left; the rest came from a generation.
    std::size_t m_calculationErrors = 0;
};
