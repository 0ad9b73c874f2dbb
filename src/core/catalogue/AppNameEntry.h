// The file catalogue: the change hub and its requests, the subset factories, the folder
// attribute cache, the file manager and the file subsystem that holds them together.
#pragma once
// The attribute record in which a file's attributes and the catalogue's filter conditions travel in
// lists. In a condition an empty text accepts any value.
#include "core/text/Str.h"

class CAppNameEntry {
public:
    CAppNameEntry() = default;
    CAppNameEntry(int id, const CStr& text, int category = 0) : id(id), text(text), category(category) {}

    int id = 0;
    CStr text;
    // Carried with the record: 0 when made from a file's attributes, the list's own number in filters.
    int category = 0;
};
