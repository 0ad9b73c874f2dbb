#pragma once
// How a browse combo treats a chosen file that does not exist yet: by default it cannot create
// one (and the selector insists on existing files); a derived strategy makes the document.
#include "core/storage/CoordSubset.h"
#include "core/storage/FileSpec.h"

#include <memory>

class CComboBrowseCreate {
public:
    virtual ~CComboBrowseCreate() = default;
    virtual bool CanCreate() { return false; }
    // A new document for file, which the combo deletes at once; null when none was made.
    virtual std::unique_ptr<CCoordSubset> Create(const CFileSpec& /*file*/) { return nullptr; }
};
