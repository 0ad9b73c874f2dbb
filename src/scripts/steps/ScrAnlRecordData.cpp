/*
 * Keeps a recording's name and one selection flag per list position, and maps positions to
 * variable ids through a table. Register files the selected positions in a shared collector under
 * the name, and EmitDeclaration later looks that name up, so registration must come first.
 * Definitions store and compare positions, while records and texts use variable ids.
 */
#include "scripts/steps/ScrAnlRecordData.h"

#include "core/data/ByteStream.h"
#include "scripts/record/ScrScriptT410.h"
#include "scripts/steps/ScrStepStrings.h"

CScrAnlRecordData::CScrAnlRecordData(int variableCount, const CStr& defaultName)
    : m_table(static_cast<std::size_t>(variableCount)), m_defaultName(defaultName),
      m_selection(static_cast<std::size_t>(variableCount), 0) {
    // In this model list position i offers variable i.
    for (int i = 0; i < variableCount; ++i)
        m_table[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i);
    // The initialiser list leaves m_name empty; Clear gives it the default name.
    Clear();
}

// Refills the flags in place, because the vector's size doubles as the variable count.
void CScrAnlRecordData::Clear() {
    m_name = m_defaultName;
    std::fill(m_selection.begin(), m_selection.end(), 0);
}

void CScrAnlRecordData::Select(int position, bool on) {
    if (position >= 0 && position < GetVariableCount())
        m_selection[static_cast<std::size_t>(position)] = on ? 1 : 0;
}

bool CScrAnlRecordData::IsSelected(int position) const {
    return position >= 0 && position < GetVariableCount() &&
           m_selection[static_cast<std::size_t>(position)] != 0;
}

std::vector<WORD> CScrAnlRecordData::SelectedPositions() const {
    std::vector<WORD> out;
    for (std::size_t i = 0; i < m_selection.size(); ++i)
        if (m_selection[i] != 0)
            out.push_back(static_cast<WORD>(i));
    return out;
}

// With the constructor's table this equals SelectedPositions; a negative table entry would drop
// its position.
std::vector<WORD> CScrAnlRecordData::SelectedVariables() const {
    std::vector<WORD> out;
    for (std::size_t i = 0; i < m_selection.size(); ++i)
        if (m_selection[i] != 0 && m_table[i] >= 0)
            out.push_back(static_cast<WORD>(m_table[i]));
    return out;
}

CStr CScrAnlRecordData::VariableListText() const {
    const CScrFamilyTable& family = GetScriptVariableTable(m_variant);
    CStr text;
    for (WORD id : SelectedVariables()) {
        const SScrVariableDesc* desc = family.GetVariable(id);
        text.AppendWithSeparator(desc ? ScrResText(desc->nameId) : CStr(), CStr(u", "));
    }
    return text;
}

// A name already present only gains a use and keeps the positions it was first given. A differing
// selection goes unnoticed here; IsCompatible is the check for that.
void CScrAnlRecordData::Register(CScrRecordCollector& collector) const {
    if (CScrNamedEntry* entry = collector.Find(m_name)) {
        entry->AddRef();
        return;
    }
    collector.Add(m_name)->GetValues() = SelectedPositions();
}

void CScrAnlRecordData::Unregister(CScrRecordCollector& collector) const {
    if (CScrNamedEntry* entry = collector.Find(m_name))
        entry->Release();
}

// An unused name fits any selection. Otherwise the positions must match exactly: {0, 2} does not
// fit a definition holding {0, 2, 3}.
bool CScrAnlRecordData::IsCompatible(const CScrRecordCollector& collector) const {
    const CScrNamedEntry* entry = collector.Find(m_name);
    return !entry || entry->GetValues() == SelectedPositions();
}

std::optional<WORD> CScrAnlRecordData::EmitDeclaration(CScrScriptT410& script,
                                                       const CScrRecordCollector& collector) const {
    const CScrNamedEntry* entry = collector.Find(m_name);
    if (!entry) {
        // Without a definition the step has no array of its own; writing into array 0 would mix
        // its points into another recording, so the script is marked invalid instead.
        script.SetError();
        return std::nullopt;
    }
    const auto array = static_cast<WORD>(collector.IndexOf(m_name));
    // With three definitions, and four positions in this one, the first record gets 3 and the
    // second gets width 4.
    script.AddControl7FF8(static_cast<WORD>(collector.GetCount()));
    script.AddControl7FF9(array, static_cast<WORD>(entry->GetValues().size()));
    return array;
}

// The number of flags is not stored, so the reading object must have been built with the writer's
// variableCount. A failed read leaves the fields read so far overwritten.
WORD CScrAnlRecordData::ReadBody(std::istream& is) {
    if (!ScrReadString(is, m_name))
        return 0;
    for (WORD& s : m_selection)
        if (!NStream::Read(is, s))
            return 0;
    return 1;
}

WORD CScrAnlRecordData::WriteBody(std::ostream& os) {
    bool ok = m_name.Write(os);
    for (WORD s : m_selection)
        ok = ok && NStream::Write(os, s);
    return ok ? 1 : 0;
}
