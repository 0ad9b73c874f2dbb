// The three families and their option flags.

#include "sample/document/FileFamilies.h"

#include "core/storage/SubsetOptions.h"
#include "sample/measured/T2CollectedData.h"

// One option set carries the flag as 0 and serves T2XX and T3XX; the other carries 1 for T410. The
// context is selected last, after all three names are registered.
void RegisterFileFamilies(const CStr& current) {
    CSubsetOptions without;
    without.SetFlag(kTemperatureOption, 0);
    CSubsetOptions with;
    with.SetFlag(kTemperatureOption, 1);
    RegisterSubsetOptions(CStr(u"T2XX"), &without);
    RegisterSubsetOptions(CStr(u"T3XX"), &without);
    RegisterSubsetOptions(CStr(kCurrentFamilyName), &with);
    SelectFileContext(current);
}
