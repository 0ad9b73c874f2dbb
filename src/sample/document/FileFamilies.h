#pragma once
// The instrument software families whose sample files this program reads and writes. A few
// behaviours of the data differ by family; each family has its option flags, registered under its
// application name, and new documents use the current family's.
#include "core/text/Str.h"

inline constexpr const WCHAR* kCurrentFamilyName = u"T410";

// Registers "T2XX", "T3XX" and "T410" and makes the named one current.
void RegisterFileFamilies(const CStr& current);
