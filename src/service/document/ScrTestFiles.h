#pragma once
// The service-test files as the program knows them: their file types and factories, the generated
// names of new tests, the lists of recently used tests, and the report the unit menus' file
// commands build for a test file.
#include "core/storage/FileSpec.h"

#include <vector>

class CScrSample;

// Registers the masks and the factory of the variant's test files (variant 0: "*.SVT" and its
// "*.SAC", "*.SRO"; variant 1: the "-067" ones); any other variant registers nothing.
void RegisterScrSampleFileTypes(int variant);

// A free test file name in the folder (empty: the user-diagnostics folder): the prefix, the first
// four characters of the code and the counter in five digits, ".SVT". Every character that cannot
// stand in a file name becomes "_". The counter runs from 0 to 59,999 and wraps to 0 with a
// message; no file is ever deleted. False, with a message naming the folder and an empty spec,
// when every name of that prefix and code is taken.
bool MakeUniqueTestFileName(const CStr& prefix, CFileSpec& spec, WORD& counter, const CStr& code,
                            const CStr& folder);
bool MakeUniqueTestFileName(const CScrSample& document, CFileSpec& spec, WORD& counter, const CStr& code,
                            const CStr& folder);

// The names of the tests used lately, one list per variant.
std::vector<CStr>& GetRecentTestList(int variant);
