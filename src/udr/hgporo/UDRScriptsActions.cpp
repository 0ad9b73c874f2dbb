/*
 * Changes the scripts list and brings the slots that refer to it into line. A slot refers to a
 * script by identifier, with 0 for none, so removing or replacing an entry must also update the
 * slots. Texts that are added or edited are approved in the same step.
 */
#include "udr/hgporo/UDRScriptsActions.h"

#include "udr/approval/ScriptApprovals.h"

namespace {

// The first entry with the identifier, as CUDRScripts::Find looks it up.
SUDRScriptEntry* FindEntry(CUDRScripts& scripts, int id) {
    for (SUDRScriptEntry& entry : scripts.entries) {
        if (id != 0 && entry.id == id)
            return &entry;
    }
    return nullptr;
}

} // namespace

int AddScriptFiles(CUDRScripts& scripts, const SScriptFileBatch& batch) {
    if (!batch.MayAdd())
        return 0;
    int first = 0;
    for (const SScriptFile& file : batch.files) {
        const int id = scripts.Add(file.name, file.text);
        // The first file that cannot be added ends the loop; files added before it stay in the
        // list.
        if (id == 0)
            break;
        CScriptApprovals::Instance().Approve(file.text, file.name);
        if (first == 0)
            first = id;
    }
    return first;
}

bool RemoveScript(CUDRScripts& scripts, const TUDRSlots& slots, int id) {
    if (!scripts.Remove(id))
        return false;
    for (const auto& slot : slots) {
        if (slot && slot->scriptId == id) {
            slot->hasScript = 0;
            slot->scriptId = 0;
        }
    }
    return true;
}

int ReplaceScript(CUDRScripts& scripts, const TUDRSlots& slots, int id, const SScriptFileBatch& batch) {
    const SUDRScriptEntry* old = scripts.Find(id);
    if (!old || !batch.MayAdd() || batch.files.size() != 1)
        return 0;
    // The name is copied because old points into the list and is not valid once the entry is
    // removed.
    const CStr name = old->name;
    scripts.Remove(id);
    const int added = scripts.Add(name, batch.files[0].text);
    if (added == 0)
        return 0;
    CScriptApprovals::Instance().Approve(batch.files[0].text, name);
    // More than one slot may use the same script, so the loop does not stop at the first match.
    for (const auto& slot : slots) {
        if (slot && slot->scriptId == id)
            slot->scriptId = added;
    }
    return added;
}

void KeepSlotConsistent(const CUDRScripts& scripts, SUDRConfigBase& slot) {
    const bool exists = scripts.Find(slot.scriptId) != nullptr;
    // A flag of 0 with a listed identifier, or a set flag with an unlisted one, clears both.
    if ((slot.hasScript == 0 && exists) || (slot.hasScript != 0 && !exists)) {
        slot.hasScript = 0;
        slot.scriptId = 0;
    }
}

bool EditScript(CUDRScripts& scripts, int id, const CStr& name, const CStr& text) {
    SUDRScriptEntry* entry = FindEntry(scripts, id);
    if (!entry || (entry->name == name && entry->text == text))
        return false;
    entry->name = name;
    entry->text = text;
    CScriptApprovals::Instance().Approve(text, name);
    return true;
}
