#pragma once
// The small pieces shared by the two variants of the script family: the file masks of script
// documents, the per-variant family table with its data-variable descriptors, and a registry of
// named value lists with reference counts. Variant 1 is the one whose files carry "-067"; any
// other variant counts as 0.
//
// The family's content belongs to the analysis scripts and the service tests, which sit above
// this folder: they fill the table at start-up through SetScriptFamily and SetScriptVariables,
// and the service tests install their file-type registration with SetScrSampleFileTypesRegistrar.
#include "core/text/Str.h"
#include "platform/runtime/WinTypes.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// What the family table needs of a step prototype; the analysis scripts' step classes implement it.
class IScrStepPrototype {
public:
    virtual ~IScrStepPrototype() = default;
    // Yes for the step that opens a conditional block, no for every other step.
    virtual bool OpensConditionalBlock() const = 0;
};

// One data variable: 12 bytes in the registering table.
struct SScrVariableDesc {
    WORD nameId;   // string id of the variable's name
    WORD secondId; // string id of its label or units
    WORD width;
    WORD decimals;
    DWORD notation; // 0 fixed, otherwise exponent
};

// The unit choices of one variable: a units string id and a scale factor per choice.
struct SScrUnitChoices {
    WORD count;
    const WORD* unitStringIds;
    const double* factors;
};

// Condition names by number; the i-th name is taken in key order.
using ScrNameMap = std::map<int, CStr>;

class CScrFamilyTable {
public:
    explicit CScrFamilyTable(int variant) : m_variant(variant) {}
    CScrFamilyTable(const CScrFamilyTable&) = delete;
    CScrFamilyTable& operator=(const CScrFamilyTable&) = delete;

    int GetVariant() const { return m_variant; }

    int GetVariableCount() const { return m_variableCount; }
    // Null beyond the count.
    const SScrVariableDesc* GetVariable(int index) const;
    // The unit choices of a variable, or null when it has none.
    const SScrUnitChoices* GetUnitChoices(int index) const;

    const CStr& GetFamilyName() const { return m_familyName; }
    WORD GetFlag() const { return m_flag; }
    WORD GetPrototypeCount() const { return static_cast<WORD>(m_prototypes.size()); }
    // Null beyond the count.
    IScrStepPrototype* GetPrototype(WORD index) const;

    ScrNameMap& GetNames() { return m_names; }
    const ScrNameMap& GetNames() const { return m_names; }

    // The table takes the prototypes over (null entries are allowed) and deletes those it held.
    void SetFamily(const CStr& name, WORD flag, std::vector<std::unique_ptr<IScrStepPrototype>> prototypes);
    // The descriptors (and unit choices, when given, one per variable) are static tables of the
    // registering subsystem and are not copied.
    void SetVariables(int count, const SScrVariableDesc* descriptors, const SScrUnitChoices* unitChoices);
    void ClearPrototypes() { m_prototypes.clear(); }

private:
    int m_variant;
    int m_variableCount = 0;
    const SScrVariableDesc* m_variables = nullptr;
    const SScrUnitChoices* m_unitChoices = nullptr;
    ScrNameMap m_names;
    CStr m_familyName;
    WORD m_flag = 0;
    std::vector<std::unique_ptr<IScrStepPrototype>> m_prototypes;
};

// The table of variant 1 for 1, of variant 0 for any other value; made on first use.
CScrFamilyTable& GetScriptVariableTable(int variant);

CStr GetScriptConditionsFilter(const CScrFamilyTable& table);
CStr GetScriptReportOptionsFilter(const CScrFamilyTable& table);
CStr GetScriptSampleFilter(const CScrFamilyTable& table);
UINT GetScriptVariantStringId(const CScrFamilyTable& table);

// The service tests' registration of their document types for a variant.
using ScrSampleFileTypesRegistrar = std::function<void(int variant)>;
// Returns the previous one; an empty function removes it.
ScrSampleFileTypesRegistrar SetScrSampleFileTypesRegistrar(ScrSampleFileTypesRegistrar registrar);

// Has the service-test document types of the variant registered, then sets the family.
void SetScriptFamily(int variant, const CStr& name, WORD flag,
                     std::vector<std::unique_ptr<IScrStepPrototype>> prototypes);
void SetScriptVariables(int variant, int count, const SScrVariableDesc* descriptors,
                        const SScrUnitChoices* unitChoices = nullptr);

// The first prototype that opens a conditional block, or null.
IScrStepPrototype* FindFirstFlaggedPrototype(const CScrFamilyTable& table);
// At exit: deletes the step prototypes of both variants.
void ClearScriptFamilies();

// The i-th name in key order, or the empty text beyond the end.
CStr GetNameAt(const ScrNameMap& names, int i);

constexpr WORD kNoScrVariable = 0xFFFF;
inline void InitVariableIndex(WORD& index) {
    index = kNoScrVariable;
}

class CScrVariableRef {
public:
    explicit CScrVariableRef(WORD index = kNoScrVariable) : m_index(index) {}
    WORD GetIndex() const { return m_index; }
    // The value with the variable's width and decimals in fixed or exponent notation; the empty
    // text when the index is not a variable of the variant's family.
    CStr FormatValue(int variant, double value) const;

private:
    WORD m_index;
};

class CScrNamedValues;

class CScrNamedEntry {
public:
    CScrNamedEntry(int variant, const CStr& name, CScrNamedValues* registry)
        : m_variant(variant), m_name(name), m_registry(registry) {}

    int GetVariant() const { return m_variant; }
    const CStr& GetName() const { return m_name; }
    std::vector<WORD>& GetValues() { return m_values; }
    const std::vector<WORD>& GetValues() const { return m_values; }
    WORD GetRefCount() const { return m_refCount; }
    void AddRef() { ++m_refCount; }
    // Lowers the count; at 0 the entry leaves its registry and is deleted.
    void Release();
    // The value list becomes n zeros.
    void SetCount(WORD n) { m_values.assign(n, 0); }

private:
    int m_variant;
    CStr m_name;
    std::vector<WORD> m_values;
    WORD m_refCount = 1;
    CScrNamedValues* m_registry;
};

// Named value lists kept in name order (UTF-16 code units compared as unsigned numbers).
class CScrNamedValues {
public:
    explicit CScrNamedValues(int variant) : m_variant(variant) {}
    CScrNamedValues(const CScrNamedValues&) = delete;
    CScrNamedValues& operator=(const CScrNamedValues&) = delete;

    int GetVariant() const { return m_variant; }
    // A new entry with reference count 1 and no values; a name may occur more than once.
    CScrNamedEntry* Add(const CStr& name);
    // The first entry of the name in name order, or null.
    CScrNamedEntry* Find(const CStr& name) const;
    // The entry's position in name order; 0 when there is none (as for the first entry).
    int IndexOf(const CStr& name) const;
    // Deletes the entry; an entry of another registry is left alone.
    void Remove(CScrNamedEntry* entry);

    int GetCount() const { return static_cast<int>(m_entries.size()); }
    CScrNamedEntry* GetAt(int index) const;

private:
    int m_variant;
    std::deque<std::unique_ptr<CScrNamedEntry>> m_entries;
};
