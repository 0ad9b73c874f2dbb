#pragma once
// Passwords are kept only as salted PBKDF2-SHA-256 hashes, in the text form
// "pbkdf2-sha256$<iterations>$<salt, hex>$<key, hex>", so that neither the INI file nor a copy of it
// gives a password away. Passwords are taken as UTF-8 and compared exactly (case matters).
#include "core/text/Str.h"

// A fresh salt each time, so the same password never gives the same text twice.
CStr HashPassword(const CStr& password);
// Whether the text has the hash form (and could have been made by HashPassword).
bool IsPasswordHash(const CStr& stored);
// False for a stored text that is not a hash.
bool VerifyPassword(const CStr& entered, const CStr& stored);
