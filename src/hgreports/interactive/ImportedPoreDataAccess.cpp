/*
 * Keeps one unowned pointer to the registered access object and hands back the old one when it is
 * replaced.
 */
#include "hgreports/interactive/ImportedPoreDataAccess.h"

namespace {
IImportedPoreDataAccess* g_access = nullptr;
}

IImportedPoreDataAccess* SetImportedPoreDataAccess(IImportedPoreDataAccess* access) {
    IImportedPoreDataAccess* previous = g_access;
    g_access = access;
    return previous;
}

IImportedPoreDataAccess* GetImportedPoreDataAccess() {
    return g_access;
}
