#include "app/PasswordSettings.h"

#include "app/PasswordHash.h"

namespace {

constexpr const char16_t* kOptionsPasswordKey = u"OptionPresentationPassword";
constexpr const char16_t* kServicePasswordKey = u"ServiceModePassword";
constexpr int kStoredLength = 200;

// The built-in service-mode password of seven characters, kept only as its hash.
constexpr const char16_t* kDefaultServicePassword =
    u"pbkdf2-sha256$100000$fb1fb40b33e11fa8546f3a232ad49dda$"
    u"5851def754b85e26a830801ecdade1f61d0e7cb9fcf866abbe61c696050a6d23";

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

bool CheckServiceModePassword(CIniFile& ini, const CStr& entered) {
    CStr stored = ReadStoredPassword(ini, CStr(kServicePasswordKey));
    if (stored.IsEmpty())
        stored = CStr(kDefaultServicePassword);
    return VerifyPassword(entered, stored);
}
