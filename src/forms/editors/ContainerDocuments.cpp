/*
 * Holds the one process-wide pointer to the installed document-kind implementation, null until one
 * is set, and swaps it without deleting either.
 */
#include "forms/editors/ContainerDocuments.h"

namespace {
IContainerDocuments*& Documents() {
    static IContainerDocuments* documents = nullptr;
    return documents;
}
} // namespace

IContainerDocuments* SetContainerDocuments(IContainerDocuments* documents) {
    IContainerDocuments* previous = Documents();
    Documents() = documents;
    return previous;
}

IContainerDocuments* GetContainerDocuments() {
    return Documents();
}
