#pragma once
// The documents whose changes were lost when the system closed the program (a logout, a shutdown:
// it closes then without questions). The close writes their names into a note in the program
// folder; the next start takes the note, tells the operator once, and the note is gone.
#include "core/text/Str.h"

#include <string>
#include <vector>

class CUnsavedDocumentsNote {
public:
    // The note of the program folder.
    CUnsavedDocumentsNote();
    explicit CUnsavedDocumentsNote(std::string path) : m_path(std::move(path)) {}

    // Adds the names to the note (a note no start has taken yet keeps its own). False when it
    // cannot be written.
    bool Add(const std::vector<CStr>& names) const;
    // The names the note holds, the note removed; empty without a note.
    std::vector<CStr> Take() const;

private:
    std::vector<CStr> Read() const;

    std::string m_path;
};
