/*
 * Forwards the import entry to the free function and registers one static object, which outlives
 * the installing call.
 */
#include "service/editors/ServiceTestEntries.h"

#include "instrument/InstrumentSystemT300.h"
#include "service/editors/ServiceTestImport.h"

void CServiceTestEntries::ImportServiceTestFiles(int variant) {
    ::ImportServiceTestFiles(variant);
}

void InstallServiceTestEntries() {
    static CServiceTestEntries entries;
    CInstrumentSystemBase::SetServiceEntries(&entries);
}
