/*
 * Keeps an ordered list of owned steps, stores it in a stream and compiles it into a script. A
 * step's recording definitions live in the shared collector: reading registers them, a caller that
 * inserts steps registers them itself, and removing or clearing unregisters them before the steps
 * are destroyed. The variant selects the family table, whose name and version guard the stored
 * form and whose prototypes are cloned when reading. Checks and editors of single steps get the
 * whole list as plain pointers, so that a step can be judged by its neighbours.
 */
#include "scripts/compiler/ScrAnlScript.h"

#include "core/catalogue/ScriptFamily.h"
#include "core/data/ByteStream.h"
#include "reportsys/build/ColumnTableBuilder.h"
#include "reportsys/model/TableColumnInfo.h"
#include "scripts/editors/ScrAnlScriptSubedit.h"
#include "scripts/record/ScrScriptT410.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace {
constexpr int kNarrowTagBytes = 32;
constexpr WORD kGrowBy = 10;
} // namespace

CScrAnlScript::CScrAnlScript(int variant) : m_variant(variant), m_collector(variant) {}

CScrAnlScript::~CScrAnlScript() {
    // The collector is declared after the steps and so is destroyed before them; unregistering
    // here happens while both still exist.
    DropAll();
}

void CScrAnlScript::DropAll() {
    for (auto& step : m_steps)
        step->UnregisterRecording(m_collector);
    m_steps.clear();
}

void CScrAnlScript::Clear() {
    DropAll();
}

std::size_t CScrAnlScript::GetSize() const {
    const CScrFamilyTable& family = GetScriptVariableTable(m_variant);
    std::size_t size = family.GetFamilyName().GetStreamSize() + 5;
    // The 2 extra bytes are the 16-bit type id that WriteBody puts ahead of each step.
    for (const auto& step : m_steps)
        size += step->GetSize() + 2;
    return size;
}

void CScrAnlScript::InsertAt(std::unique_ptr<CScrAnlStep> step, int index) {
    // An index equal to the count is allowed and appends.
    if (!step || index < 0 || index > static_cast<int>(m_steps.size()) || !HasRoomFor(1))
        return;
    // Capacity grows by 10 up to the limit: 0 becomes 10, and 65530 becomes 65535 rather than
    // overflowing the 16-bit field.
    if (m_steps.size() >= m_capacity)
        m_capacity = static_cast<WORD>(std::min<int>(m_capacity + kGrowBy, kMaxSteps));
    m_steps.insert(m_steps.begin() + index, std::move(step));
}

bool CScrAnlScript::InsertAll(std::vector<std::unique_ptr<CScrAnlStep>> steps, int index) {
    if (index < 0 || index > static_cast<int>(m_steps.size()) || !HasRoomFor(static_cast<int>(steps.size())))
        return false;
    // All checks come before the first move, so a refusal leaves the list unchanged. Null steps
    // are refused because the other methods use the stored pointers without testing them.
    if (std::any_of(steps.begin(), steps.end(), [](const auto& step) { return !step; }))
        return false;
    m_steps.insert(m_steps.begin() + index, std::make_move_iterator(steps.begin()),
                   std::make_move_iterator(steps.end()));
    // May take several rounds: 8 steps at capacity 10 plus 15 more make 23, so the capacity goes
    // to 20 and then 30. The loop ends because HasRoomFor has already kept the size within the
    // cap.
    while (m_capacity < m_steps.size())
        m_capacity = static_cast<WORD>(std::min<int>(m_capacity + kGrowBy, kMaxSteps));
    return true;
}

void CScrAnlScript::RemoveAt(int index) {
    if (index < 0 || index >= static_cast<int>(m_steps.size()))
        return;
    // Must precede the erase, which destroys the step.
    m_steps[static_cast<std::size_t>(index)]->UnregisterRecording(m_collector);
    m_steps.erase(m_steps.begin() + index);
}

CScrAnlStep* CScrAnlScript::StepAt(int index) const {
    if (index < 0 || index >= static_cast<int>(m_steps.size()))
        return nullptr;
    return m_steps[static_cast<std::size_t>(index)].get();
}

// Texts are numbered through the whole list. With steps holding 2, 0 and 3 texts, index 3 passes
// the first two steps with base 2 and yields text 1 of the third. A negative index or one past the
// end gives an empty string.
CStr CScrAnlScript::GetText(int textIndex) const {
    int base = 0;
    for (const auto& step : m_steps) {
        const int count = step->GetTextCount();
        if (textIndex < base + count)
            return textIndex >= base ? step->GetText(textIndex - base) : CStr();
        base += count;
    }
    return {};
}

CStr CScrAnlScript::GetStepLine(int index) const {
    const CScrAnlStep* step = StepAt(index);
    CStr line;
    // The shown number starts at 1. An index without a step still gives its number, so index 7 in
    // a shorter list yields "8. " with nothing after it.
    line = std::to_string(index + 1) + ". ";
    if (step)
        line += step->GetDescription();
    return line;
}

CStr CScrAnlScript::GetStepItemText(int index, int id) const {
    const CScrAnlStep* step = StepAt(index);
    return step ? step->GetItemText(id) : CStr();
}

int CScrAnlScript::CallStepEvent(int index, int value, const CStr& text, void* object) {
    CScrAnlStep* step = StepAt(index);
    return step ? step->OnRunEvent(value, text, object) : 0;
}

bool CScrAnlScript::HasPositiveValue(int index) const {
    const CScrAnlStep* step = StepAt(index);
    if (!step)
        return false;
    double a = 0.0;
    double b = 0.0;
    // Both queries must run: each fills its own value, and either one answering is enough.
    const bool answeredA = step->QueryValueA(a);
    const bool answeredB = step->QueryValueB(b);
    const bool answered = answeredA || answeredB;
    return answered && (a > 0 || b > 0);
}

// The pointers are borrowed from the list and become stale once their steps are removed.
std::vector<const CScrAnlStep*> CScrAnlScript::View() const {
    std::vector<const CScrAnlStep*> out;
    out.reserve(m_steps.size());
    for (const auto& step : m_steps)
        out.push_back(step.get());
    return out;
}

bool CScrAnlScript::CanInsert(const CScrAnlStep& prototype, int index) const {
    if (index < 0 || index > static_cast<int>(m_steps.size()))
        return false;
    const auto view = View();
    // The step kind itself decides, from the whole list and the intended position, whether the
    // blocks would stay balanced.
    return prototype.CheckBlockBalance(view.data(), index);
}

void CScrAnlScript::BuildScript(CScrScriptT410& script) const {
    script.AddScriptStart();
    WORD textIndex = 0;
    for (std::size_t i = 0; i < m_steps.size(); ++i) {
        script.AddStepMarker(static_cast<WORD>(i));
        m_steps[i]->Emit(script, textIndex, const_cast<CScrRecordCollector&>(m_collector));
        // Each step is told where its texts start, in the same numbering GetText resolves: counts
        // of 2, 0 and 3 give starts of 0, 2 and 2.
        textIndex = static_cast<WORD>(textIndex + m_steps[i]->GetTextCount());
    }
    // Exactly 128 definitions are accepted; 129 mark the script as faulty, after all its steps
    // have been emitted.
    if (static_cast<WORD>(m_collector.GetCount()) > kMaxDefinitions)
        script.SetError();
}

WORD CScrAnlScript::ReadBody(std::istream& is) {
    const CScrFamilyTable& family = GetScriptVariableTable(m_variant);
    CStr tag;
    // Version 1 streams hold the family name as a narrow field of fixed length, while later ones
    // use the string's own stored form.
    if (GetVersionByte() == 1)
        tag.ReadNarrow(is, kNarrowTagBytes);
    else
        tag.Read(is);
    WORD familyVersion = 0;
    WORD count = 0;
    if (!NStream::Read(is, familyVersion) || !NStream::Read(is, count))
        return 0;
    // A foreign family or a version newer than this one is refused before anything is dropped, so
    // the present steps survive. Older versions are accepted.
    if (tag != family.GetFamilyName() || familyVersion > family.GetFlag())
        return 0;
    DropAll();
    if (m_capacity < count)
        m_capacity = count;
    std::vector<std::unique_ptr<CScrAnlStep>> read;
    bool ok = true;
    for (WORD i = 0; i < count && ok; ++i) {
        WORD typeId = 0;
        const CScrAnlStep* prototype = nullptr;
        // The type id is an index into the family's prototypes, so it is checked against their
        // count before it is used.
        if (!NStream::Read(is, typeId) || typeId >= family.GetPrototypeCount() ||
            !(prototype = dynamic_cast<const CScrAnlStep*>(family.GetPrototype(typeId)))) {
            ok = false;
            break;
        }
        std::unique_ptr<CScrAnlStep> step = prototype->Clone();
        if (!step->Read(is)) {
            ok = false;
            break;
        }
        step->RegisterRecording(m_collector);
        read.push_back(std::move(step));
    }
    // The steps read so far are not yet in m_steps, so DropAll would miss them; their definitions
    // are withdrawn here. The old steps are already gone, which leaves the list empty.
    if (!ok) {
        for (auto& step : read)
            step->UnregisterRecording(m_collector);
        return 0;
    }
    m_steps = std::move(read);
    return is ? 1 : 0;
}

// The order of name, version, count, and then type id and data for each step must match what
// ReadBody expects.
WORD CScrAnlScript::WriteBody(std::ostream& os) {
    const CScrFamilyTable& family = GetScriptVariableTable(m_variant);
    if (!family.GetFamilyName().Write(os) || !NStream::Write(os, family.GetFlag()) ||
        !NStream::Write(os, GetCount()))
        return 0;
    for (const auto& step : m_steps) {
        if (!NStream::Write(os, step->GetTypeId()) || !step->Write(os))
            return 0;
    }
    return os ? 1 : 0;
}

std::unique_ptr<CColumnTableBuilder> CScrAnlScript::AddStepTable(CReportTypeData* reportType,
                                                                 CReportDataItemBase* previous,
                                                                 CReportModel* model) const {
    static constexpr UINT kCaptions[2] = {2094, 2095};
    static constexpr DWORD kWidths[2] = {100, 600};
    auto table = std::make_unique<CColumnTableBuilder>(reportType, previous, CStr(), 2, 75, 775, model);
    // A column that could not be added is skipped, and the table is still built.
    for (int c = 0; c < 2; ++c)
        if (STableColumnInfo* info = table->AddCell(c, CStr(kCaptions[c])))
            info->displayWidth = kWidths[c];
    if (m_steps.empty()) {
        table->AddText(0, CStr());
        table->AddText(1, CStr());
        return table;
    }
    for (std::size_t i = 0; i < m_steps.size(); ++i) {
        CStr number;
        number = std::to_string(i + 1);
        table->AddText(0, number);
        table->AddText(1, m_steps[i]->GetListText());
    }
    return table;
}

bool CScrAnlScript::EditStep(int index, CWnd* parent, bool editable) {
    CScrAnlStep* step = StepAt(index);
    if (!step || !step->HasEditor())
        return false;
    // Held in a local because the editor is given a raw pointer into this vector, which must last
    // for the whole call.
    const std::vector<const CScrAnlStep*> steps = View();
    return step->EditInScript(parent, editable, m_collector, false, steps.data(), index);
}

CScrAnlScriptSubedit* CScrAnlScript::CreateSubedit(CMMBaseView* view, bool editable) {
    return new CScrAnlScriptSubedit(m_variant, view, this, editable);
}
