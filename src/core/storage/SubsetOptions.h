#pragma once
// Per-family option flags that the data objects consult while they read and show themselves, and the
// process-wide registry of them by family name with the options of the current family.
#include "core/text/Str.h"

#include <map>
#include <memory>
#include <vector>

class CSubsetOptions {
public:
    using FlagMap = std::map<int, BYTE>;

    // False when the id is absent.
    bool GetFlag(int id) const;
    void SetFlag(int id, BYTE flag) { m_flags[id] = flag; }
    void SetExtraFlag(int id, BYTE flag) { m_extraFlags[id] = flag; }
    const FlagMap& GetFlags() const { return m_flags; }
    const FlagMap& GetExtraFlags() const { return m_extraFlags; }
    const std::vector<CStr>& GetNames() const { return m_names; }
    void AddName(const CStr& name);
    // Ids already present keep their flags.
    void MergeFrom(const CSubsetOptions& other);

private:
    // Only the first map is consulted; the second travels with it.
    FlagMap m_flags;
    FlagMap m_extraFlags;
    std::vector<CStr> m_names;
};

// The options of the family selected last; an empty set at start.
std::shared_ptr<CSubsetOptions> GetCurrentSubsetOptions();
// The options registered under the name, or the current options.
std::shared_ptr<CSubsetOptions> FindSubsetOptions(const CStr& name);
bool HasSubsetOptions(const CStr& name);
// Makes the name's options current; a name not registered changes nothing.
void SelectFileContext(const CStr& name);
// Puts back options taken from GetCurrentSubsetOptions (null changes nothing); answers the ones
// that were current.
std::shared_ptr<CSubsetOptions> RestoreCurrentSubsetOptions(std::shared_ptr<CSubsetOptions> options);
// A new name gets a copy of the options; a known name has the name and the missing ids added. Null
// options are ignored and count as success.
bool RegisterSubsetOptions(const CStr& name, const CSubsetOptions* options);
