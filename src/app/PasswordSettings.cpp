#include "app/PasswordSettings.h"

#include "app/PasswordHash.h"

namespace {

constexpr const char16_t* kOptionsPasswordKey = u"OptionPresentationPassword";
constexpr const char16_t* kServicePasswordKey = u"ServiceModePassword";
constexpr int kStoredLength = 200;

} // namespace

CStr ReadStoredPassword(CIniFile& ini, const CStr& key) {
    CStr stored;
    ini.GetString(INI_PRIVATE, key, stored, kStoredLength, CStr());
    if (stored.IsEmpty() || IsPasswordHash(stored))
        return stored;
    const CStr hash = HashPassword(stored);
    ini.WriteString(INI_PRIVATE, key, hash);
    return hash;
}

bool CheckOptionsPassword(CIniFile& ini, const CStr& entered) {
    const CStr stored = ReadStoredPassword(ini, CStr(kOptionsPasswordKey));
    if (stored.IsEmpty())
        return entered.IsEmpty();
    return VerifyPassword(entered, stored);
}

void StoreOptionsPassword(CIniFile& ini, const CStr& password) {
    ini.WriteString(INI_PRIVATE, CStr(kOptionsPasswordKey), HashPassword(password));
}

bool HasServiceModePassword(CIniFile& ini) {
    return !ReadStoredPassword(ini, CStr(kServicePasswordKey)).IsEmpty();
}

bool CheckServiceModePassword(CIniFile& ini, const CStr& entered) {
    const CStr stored = ReadStoredPassword(ini, CStr(kServicePasswordKey));
    // No password is built in: a copy of the program must not open service mode to whoever
    // learns one, so a laboratory that wants the mode sets its own.
    if (stored.IsEmpty())
        return false;
    return VerifyPassword(entered, stored);
}
