#pragma once
// A method library of one folder (or none), standing in for the lab's method folders in the
// method wizard's tests.
#include "core/text/Str.h"
#include "forms/wizard/MethodWizard.h"

#include <utility>
#include <vector>

class CFolderLibrary : public IMethodFileServices {
public:
    explicit CFolderLibrary(CStr folder) : m_folder(std::move(folder)) {}
    bool UsesShellLibraries() const override { return true; }
    std::vector<CStr> GetLibraryFolders(int) const override {
        if (m_folder.IsEmpty())
            return {};
        return {m_folder};
    }
    void OpenDocumentFile(const CFileSpec&, WORD) override {}

private:
    CStr m_folder;
};
