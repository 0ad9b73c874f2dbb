/*
 * Keeps two script family tables for the whole process, one for variant 1 and one for the other
 * variant numbers, along with lists of named entries. SetScriptFamily and SetScriptVariables fill
 * a table; the filters, the string id lookup and FormatValue then read from it. A table owns its
 * prototypes but only points at the variable and unit arrays, so those must outlive their use.
 * CScrNamedValues owns its entries in name order, and an entry's last Release makes the list
 * destroy it.
 */
#include "core/catalogue/ScriptFamily.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

namespace {

constexpr UINT kVariant0StringId = 1050;
constexpr UINT kVariant1StringId = 1620;

bool IsVariant1(const CScrFamilyTable& table) {
    return table.GetVariant() == 1;
}

CStr Filter(const CScrFamilyTable& table, const char* base) {
    CStr filter;
    // The parentheses matter, since + binds tighter than the conditional. The base "*.SAC" becomes
    // "*.SAC-067" for variant 1 and stays as it is otherwise.
    filter = std::string(base) + (IsVariant1(table) ? "-067" : "");
    return filter;
}

ScrSampleFileTypesRegistrar& Registrar() {
    // Built on first use, so it is ready even for a call made during static initialisation.
    static ScrSampleFileTypesRegistrar registrar;
    return registrar;
}

// Name order: UTF-16 code units compared one by one as unsigned numbers, whatever the locale says.
bool NameLess(const CStr& a, const CStr& b) {
    return a.Value() < b.Value();
}

} // namespace

// ---- CScrFamilyTable ----

const SScrVariableDesc* CScrFamilyTable::GetVariable(int index) const {
    if (index < 0 || index >= m_variableCount || !m_variables)
        return nullptr;
    return &m_variables[index];
}

const SScrUnitChoices* CScrFamilyTable::GetUnitChoices(int index) const {
    // The unit array has no count of its own. GetVariable supplies the range check, so the array
    // must have one element for each variable.
    if (!m_unitChoices || !GetVariable(index))
        return nullptr;
    const SScrUnitChoices* choices = &m_unitChoices[index];
    // An element with a count of 0 is reported as null, just like a missing array, so callers have
    // one case to test.
    return choices->count > 0 ? choices : nullptr;
}

IScrStepPrototype* CScrFamilyTable::GetPrototype(WORD index) const {
    // WORD is unsigned, so the upper bound is the only check needed.
    return index < m_prototypes.size() ? m_prototypes[index].get() : nullptr;
}

void CScrFamilyTable::SetFamily(const CStr& name, WORD flag,
                                std::vector<std::unique_ptr<IScrStepPrototype>> prototypes) {
    m_familyName = name;
    m_flag = flag;
    m_prototypes = std::move(prototypes);
}

void CScrFamilyTable::SetVariables(int count, const SScrVariableDesc* descriptors,
                                   const SScrUnitChoices* unitChoices) {
    // Null descriptors force the count to 0 and a negative count becomes 0, which keeps the count
    // and the pointer in step for GetVariable.
    m_variableCount = descriptors ? std::max(count, 0) : 0;
    m_variables = descriptors;
    m_unitChoices = unitChoices;
}

// ---- family access ----

CScrFamilyTable& GetScriptVariableTable(int variant) {
    // Function-local statics: made once even when two threads ask first at the same time.
    static CScrFamilyTable base(0);
    static CScrFamilyTable variant1(1);
    // Any number but 1 falls back to the base table: variant 2 gets the same table as variant 0.
    return variant == 1 ? variant1 : base;
}

CStr GetScriptConditionsFilter(const CScrFamilyTable& table) {
    return Filter(table, "*.SAC");
}
CStr GetScriptReportOptionsFilter(const CScrFamilyTable& table) {
    return Filter(table, "*.SRO");
}
CStr GetScriptSampleFilter(const CScrFamilyTable& table) {
    return Filter(table, "*.SVT");
}

UINT GetScriptVariantStringId(const CScrFamilyTable& table) {
    return IsVariant1(table) ? kVariant1StringId : kVariant0StringId;
}

// Hands back the previous registrar so that a caller can put it back later. An empty one turns the
// call in SetScriptFamily off.
ScrSampleFileTypesRegistrar SetScrSampleFileTypesRegistrar(ScrSampleFileTypesRegistrar registrar) {
    ScrSampleFileTypesRegistrar previous = std::move(Registrar());
    Registrar() = std::move(registrar);
    return previous;
}

void SetScriptFamily(int variant, const CStr& name, WORD flag,
                     std::vector<std::unique_ptr<IScrStepPrototype>> prototypes) {
    CScrFamilyTable& table = GetScriptVariableTable(variant);
    // Runs before SetFamily, so the registrar still finds the old name and prototypes in the
    // table. It is given the table's own variant, not the number passed in.
    if (Registrar())
        Registrar()(table.GetVariant());
    // Replacing the prototypes destroys the earlier ones, so pointers obtained from GetPrototype
    // must not be kept across this call.
    table.SetFamily(name, flag, std::move(prototypes));
}

void SetScriptVariables(int variant, int count, const SScrVariableDesc* descriptors,
                        const SScrUnitChoices* unitChoices) {
    GetScriptVariableTable(variant).SetVariables(count, descriptors, unitChoices);
}

IScrStepPrototype* FindFirstFlaggedPrototype(const CScrFamilyTable& table) {
    // The lowest index wins, so the order in which prototypes were passed to SetScriptFamily
    // decides the result. Null slots are skipped.
    for (WORD i = 0; i < table.GetPrototypeCount(); ++i) {
        IScrStepPrototype* prototype = table.GetPrototype(i);
        if (prototype && prototype->OpensConditionalBlock())
            return prototype;
    }
    return nullptr;
}

void ClearScriptFamilies() {
    GetScriptVariableTable(0).ClearPrototypes();
    GetScriptVariableTable(1).ClearPrototypes();
}

CStr GetNameAt(const ScrNameMap& names, int i) {
    // The negative test comes first because the cast would turn -1 into a huge unsigned number.
    if (i < 0 || static_cast<std::size_t>(i) >= names.size())
        return CStr();
    // Here i is a position in the map's iteration order, not a key: with two names, 0 and 1 are
    // valid whatever their keys are.
    return std::next(names.begin(), i)->second;
}

// ---- CScrVariableRef ----

CStr CScrVariableRef::FormatValue(int variant, double value) const {
    const SScrVariableDesc* variable = GetScriptVariableTable(variant).GetVariable(m_index);
    if (!variable)
        return CStr();
    char format[32];
    // Builds the format first and applies it afterwards. Each %% leaves a single percent sign, so
    // width 8 and 3 decimals give "%8.3f", or "%8.3e" when notation is not 0.
    std::snprintf(format, sizeof format, variable->notation == 0 ? "%%%d.%df" : "%%%d.%de", variable->width,
                  variable->decimals);
    // The registered width or precision is not trusted to fit a fixed buffer.
    return FormatPrintf(format, value);
}

// ---- CScrNamedEntry / CScrNamedValues ----

void CScrNamedEntry::Release() {
    if (m_refCount > 0)
        --m_refCount;
    // Remove destroys this very entry, so nothing may touch a member after it, and the caller's
    // pointer is dead once the count has reached 0.
    if (m_refCount == 0 && m_registry)
        m_registry->Remove(this);
}

CScrNamedEntry* CScrNamedValues::Add(const CStr& name) {
    m_entries.push_back(std::make_unique<CScrNamedEntry>(m_variant, name, this));
    // Taken before the sort, yet still valid after it: sorting moves the owning pointers, not the
    // entries themselves. Positions used with GetAt may shift, though.
    CScrNamedEntry* entry = m_entries.back().get();
    // Stable, so that entries of one name keep the order in which they were added.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const auto& a, const auto& b) { return NameLess(a->GetName(), b->GetName()); });
    return entry;
}

CScrNamedEntry* CScrNamedValues::Find(const CStr& name) const {
    // Names may repeat, as Add does not look for an existing one. The stable order makes this the
    // entry added first among equals.
    const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                 [&name](const auto& e) { return e->GetName() == name; });
    return it == m_entries.end() ? nullptr : it->get();
}

int CScrNamedValues::IndexOf(const CStr& name) const {
    const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                 [&name](const auto& e) { return e->GetName() == name; });
    // An unknown name gives 0, which is also the position of the first entry; Find is the call
    // that tells the two apart.
    return it == m_entries.end() ? 0 : static_cast<int>(it - m_entries.begin());
}

void CScrNamedValues::Remove(CScrNamedEntry* entry) {
    // Matches by address rather than by name, so that another entry with the same name is not
    // removed instead.
    const auto it =
        std::find_if(m_entries.begin(), m_entries.end(), [entry](const auto& e) { return e.get() == entry; });
    if (it != m_entries.end())
        m_entries.erase(it);
}

CScrNamedEntry* CScrNamedValues::GetAt(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_entries.size())
        return nullptr;
    return m_entries[static_cast<std::size_t>(index)].get();
}
