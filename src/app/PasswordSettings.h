#pragma once
// The two passwords the program keeps in its INI file (section "private"): the one that guards
// the presentation options, chosen by the user, and the service-mode password, whose default is
// built in. Both are stored as hashes (PasswordHash.h); a value written in clear by hand is
// replaced by its hash the first time it is read.
#include "core/storage/IniFile.h"
#include "core/text/Str.h"

// The stored text of a password key, converted to a hash when it was clear text; empty when the
// key is missing or empty.
CStr ReadStoredPassword(CIniFile& ini, const CStr& key);

// "OptionPresentationPassword": with none stored only an empty entry passes.
bool CheckOptionsPassword(CIniFile& ini, const CStr& entered);
void StoreOptionsPassword(CIniFile& ini, const CStr& password);

// "ServiceModePassword", or the built-in password while that key is missing or empty.
bool CheckServiceModePassword(CIniFile& ini, const CStr& entered);
