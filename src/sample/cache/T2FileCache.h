#pragma once
// The program's cache of prepared data of reference and spec-limit files. The prepared data
// are made and destroyed through the operations the reduction registers.
#include "sample/cache/RefDataCache.h"

class CT2PreparedData;

class CT2FileCache : public TRefDataCache<CT2PreparedData, 8> {
public:
    // The one cache of the program, from first use to exit.
    static CT2FileCache& Instance();

    CT2FileCache() = default;
    ~CT2FileCache() override;

    // Prepared data for an existing sample file whose state is 2 (built, not yet reduced), with
    // code 5; otherwise null and code 0x12. The path is data read from a document: a path that
    // names no existing file (or a folder) is refused before anything opens it.
    DWORD CreateEntryData(const CStr& path, CT2PreparedData*& data) override;

protected:
    void DestroyEntryData(CT2PreparedData* data) override;
};
