#pragma once
// A step list: the ordered steps of one instrument variant, stored inside a document, with the
// registry of the recording definitions its steps declare, and the compiler that turns it into
// the records of a script.
#include "core/data/DataContainer.h"
#include "scripts/steps/ScrAnlStep.h"

#include <memory>
#include <vector>

class CColumnTableBuilder;
class CMMBaseView;
class CScrAnlScriptSubedit;
class CReportDataItemBase;
class CReportModel;
class CReportTypeData;
class CScrScriptT410;

class CScrAnlScript : public CDataContainer {
public:
    // The instrument keeps at most this many data arrays.
    static constexpr int kMaxDefinitions = 128;
    // The stored step count is 16-bit.
    static constexpr int kMaxSteps = 0xFFFF;

    explicit CScrAnlScript(int variant = 0);
    ~CScrAnlScript() override;
    CScrAnlScript(const CScrAnlScript&) = delete;
    CScrAnlScript& operator=(const CScrAnlScript&) = delete;

    void Clear() override;
    std::size_t GetSize() const override;
    BYTE GetVersion() const override { return 2; }

    // Takes the step; nothing happens (and the step is dropped) when index is above the count.
    // The caller registers the step's recording.
    void InsertAt(std::unique_ptr<CScrAnlStep> step, int index);
    // Takes all the steps in order from index on, or none when they do not fit; the caller
    // registers their recordings. Answers whether they were taken.
    bool InsertAll(std::vector<std::unique_ptr<CScrAnlStep>> steps, int index);
    void RemoveAt(int index);
    CScrAnlStep* StepAt(int index) const;
    WORD GetCount() const { return static_cast<WORD>(m_steps.size()); }
    WORD GetCapacity() const { return m_capacity; }
    // Whether `more` steps can still be inserted.
    bool HasRoomFor(int more) const { return static_cast<int>(m_steps.size()) + more <= kMaxSteps; }
    CScrRecordCollector& GetCollector() { return m_collector; }
    const CScrRecordCollector& GetCollector() const { return m_collector; }
    int GetVariant() const { return m_variant; }

    CStr GetText(int textIndex) const;
    CStr GetStepLine(int index) const;
    CStr GetStepItemText(int index, int id) const;
    int CallStepEvent(int index, int value, const CStr& text, void* object);
    bool HasPositiveValue(int index) const;
    // Which step kinds may be inserted before position `index`.
    bool CanInsert(const CScrAnlStep& prototype, int index) const;

    void BuildScript(CScrScriptT410& script) const;

    // A table of the steps in a report: the step number and the step's list text, one row per
    // step (one empty row for an empty list), below `previous`.
    std::unique_ptr<CColumnTableBuilder>
    AddStepTable(CReportTypeData* reportType, CReportDataItemBase* previous, CReportModel* model) const;
    // The steps in order, as the steps' own checks and editors see the list.
    std::vector<const CScrAnlStep*> StepPointers() const { return View(); }
    // The page that edits this list inside a form view; the view owns it.
    CScrAnlScriptSubedit* CreateSubedit(CMMBaseView* view, bool editable);
    // Runs the editor of the step at index with the list's collector; true when accepted.
    bool EditStep(int index, CWnd* parent, bool editable);

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    void DropAll();
    std::vector<const CScrAnlStep*> View() const;

    int m_variant;
    WORD m_capacity = 0;
    std::vector<std::unique_ptr<CScrAnlStep>> m_steps;
    CScrRecordCollector m_collector;
};
