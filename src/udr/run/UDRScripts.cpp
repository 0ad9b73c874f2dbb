#include "udr/run/UDRScripts.h"

#include <algorithm>

void CUDRScripts::Reset() {
    nextId = 1;
    entries.clear();
}

int CUDRScripts::Add(const CStr& name, const CStr& text) {
    if (static_cast<int>(entries.size()) >= capacity)
        return 0;
    const int id = nextId++;
    entries.push_back({id, name, text, 1});
    return id;
}

bool CUDRScripts::Remove(int id) {
    if (id == 0)
        return false;
    const std::size_t before = entries.size();
    std::erase_if(entries, [id](const SUDRScriptEntry& entry) { return entry.id == id; });
    return entries.size() < before;
}

const SUDRScriptEntry* CUDRScripts::Find(int id) const {
    if (id == 0)
        return nullptr;
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [id](const SUDRScriptEntry& entry) { return entry.id == id; });
    return found == entries.end() ? nullptr : &*found;
}

CStr CUDRScripts::GetName(int id) const {
    const SUDRScriptEntry* entry = Find(id);
    return entry ? entry->name : CStr();
}

CStr CUDRScripts::GetScriptText(int id) const {
    const SUDRScriptEntry* entry = Find(id);
    return entry ? entry->text : CStr();
}
