#pragma once
// The step family of this instrument model ("T300", variant 0): one prototype per step kind,
// indexed by type id, the recordable variables and the show-if condition counts.
#include "core/catalogue/ScriptFamily.h"

class CScrAnlStep;

constexpr int kScrFamilyVariant = 0;
constexpr WORD kScrFamilyVersion = 1;
constexpr int kScrVariableCount = 25;

// Called once at start-up; registering again replaces the prototypes with fresh ones.
void RegisterStepPrototypesT300();
// The prototype of a type id in the family of this model, or null.
const CScrAnlStep* GetStepPrototype(WORD typeId);
const CStr& GetStepFamilyTag();
