#pragma once
// What the scripts sub-editor's Add, Replace and Remove and a slot's script combo do to the
// scripts list and the slots, apart from their controls. The texts added here were chosen by the
// operator on the page, so they are approved to run on this computer.
#include "udr/hgporo/ScriptFiles.h"
#include "udr/run/UDRState.h"

#include <array>
#include <memory>

using TUDRSlots = std::array<std::shared_ptr<SUDRConfigBase>, kUDRSlotCount>;

// Adds the batch's files in order while there is room; the first new identifier, 0 for none.
int AddScriptFiles(CUDRScripts& scripts, const SScriptFileBatch& batch);
// Removes the entry; every slot that used it loses its script. Whether the list became shorter.
bool RemoveScript(CUDRScripts& scripts, const TUDRSlots& slots, int id);
// Replaces entry id by the batch's one file under the old name; the slots follow the new
// identifier. The new identifier, 0 when nothing was replaced.
int ReplaceScript(CUDRScripts& scripts, const TUDRSlots& slots, int id, const SScriptFileBatch& batch);
// A slot whose script flag and identifier disagree with the list loses its script.
void KeepSlotConsistent(const CUDRScripts& scripts, SUDRConfigBase& slot);
// Stores an edited entry's name and text; whether anything changed.
bool EditScript(CUDRScripts& scripts, int id, const CStr& name, const CStr& text);
