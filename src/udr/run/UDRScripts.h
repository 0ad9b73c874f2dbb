#pragma once
// The scripts a user-defined report type keeps: an identifier, a name and the whole source text
// of each. Slots refer to entries by identifier; 0 means none. The list travels inside the report
// type's stream, so a sample file carries the scripts its report uses.
#include "core/data/DataContainer.h"
#include "core/text/Str.h"

#include <vector>

struct SUDRScriptEntry {
    int id = 0;
    CStr name;
    CStr text;
    int flag = 1;
};

class CUDRScripts : public CDataContainer {
public:
    explicit CUDRScripts(int listCapacity) : capacity(listCapacity) {}

    // No entries, identifiers from 1 again; the capacity stays.
    void Reset();
    void Clear() override { Reset(); }
    BYTE GetVersion() const override { return 2; }
    std::size_t GetSize() const override;

    // The new identifier; 0 when the list is full.
    int Add(const CStr& name, const CStr& text);
    // Removes every entry with the identifier; whether the list became shorter.
    bool Remove(int id);
    // Empty for an unknown identifier and for 0.
    CStr GetName(int id) const;
    CStr GetScriptText(int id) const;
    // The first entry with the identifier; none for 0 or an unknown one.
    const SUDRScriptEntry* Find(int id) const;

    int capacity; // not stored

    int nextId = 1;
    std::vector<SUDRScriptEntry> entries;

protected:
    // Reading first resets the list; entries of a version-1 stream get flag 1.
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;
};
