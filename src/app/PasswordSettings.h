#pragma once
// The two passwords the program keeps in its INI file (section "private"): the one that guards
// the presentation options, chosen by the user, and the service-mode password, set by the
// laboratory (none is built in). Both are stored as hashes (PasswordHash.h); a value written in
// clear by hand is replaced by its hash the first time it is read.
#include "core/storage/IniFile.h"
#include "core/text/Str.h"

// The stored text of a password key, converted to a hash when it was clear text; empty when the
// key is missing or empty.
CStr ReadStoredPassword(CIniFile& ini, const CStr& key);

// "OptionPresentationPassword": with none stored only an empty entry passes.
bool CheckOptionsPassword(CIniFile& ini, const CStr& entered);
void StoreOptionsPassword(CIniFile& ini, const CStr& password);

// Whether "ServiceModePassword" holds a password.
bool HasServiceModePassword(CIniFile& ini);
// "ServiceModePassword"; with none set no entry passes.
bool CheckServiceModePassword(CIniFile& ini, const CStr& entered);
