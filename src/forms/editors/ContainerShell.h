#pragma once
// What an editor container needs of the main frame, which lives in a higher folder: the list of
// open document windows, save-as, and the records of documents not yet on disk. The shell installs
// its implementation at start-up; without one, containers work alone (no save-as, no records).
#include "core/text/Str.h"
#include "platform/runtime/WinTypes.h"

class CContainer;

class IContainerShell {
public:
    virtual ~IContainerShell() = default;
    virtual void RegisterDocumentWindow(CContainer* container) = 0;
    virtual void UnregisterDocumentWindow(CContainer* container) = 0;
    // True when the document was written; closing lets the shell replace the container.
    virtual bool SaveContainerAs(CContainer* container, bool closing) = 0;
    virtual void DropPendingDocument(const CStr& path) = 0;
    virtual CStr GetPendingAttribute(const CStr& path, WORD id) = 0;
};

// Returns the previous shell; null removes it. Not owned.
IContainerShell* SetContainerShell(IContainerShell* shell);
IContainerShell* GetContainerShell();
