#pragma once
// What the main frame needs of an open document's window: the editor window of one document
// registers itself with the frame while it is open, so that the frame can find a document's
// window by its file, gray the document commands when none is open, and ask every one of them
// to close before the program ends.
#include "core/storage/FileSpec.h"

class CWnd;

class CDocumentWindow {
public:
    virtual ~CDocumentWindow() = default;

    // Asks the window to close, at once or by a posted message; whether it agreed.
    virtual bool Close(bool now) = 0;
    virtual void Activate() = 0;
    // Whether wnd is this window or a window nested in it.
    virtual bool ContainsWindow(const CWnd* wnd) const = 0;
    // The outermost document window that holds this one (itself when it is not nested).
    virtual CDocumentWindow* GetTopWindow() { return this; }
    // The document's file and subset type; an empty spec and 0 without a document.
    virtual CFileSpec GetDocumentFileSpec() const = 0;
    virtual WORD GetDocumentType() const = 0;
    // Whether the document has changes that are not saved.
    virtual bool HasUnsavedChanges() const { return false; }
    // The document as the operator knows it: its file's path, or the window's title while the
    // document has no file yet.
    virtual CStr GetDocumentName() const { return GetDocumentFileSpec().GetDisplayPath(); }
};
