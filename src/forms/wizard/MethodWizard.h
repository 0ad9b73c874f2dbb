#pragma once
// The frame of a page-by-page method wizard: a view frame whose views are the pages, shown one at a
// time, with the frame sized exactly to a page. The concrete wizard builds its pages (each a
// CMethodView) in OnCreateChild, fits the frame to the first page and supplies Finish. Pages are
// the frame's views in list order; a page counts while it has fields; the current page is the
// frame's active view.
#include "core/storage/FileSpec.h"
#include "forms/views/MMViewFrame.h"

#include <vector>

// What choosing a method file needs of the shell-library registry and of the sample documents;
// the concrete wizard's subsystem provides it.
class IMethodFileServices {
public:
    virtual ~IMethodFileServices() = default;
    // Whether the document kinds keep their folders in shell libraries on this system.
    virtual bool UsesShellLibraries() const = 0;
    // The folders of the library registered under the file-descriptor id; empty when none.
    virtual std::vector<CStr> GetLibraryFolders(int descriptorId) const = 0;
    // Opens or prepares the data file as a document of the file type.
    virtual void OpenDocumentFile(const CFileSpec& spec, WORD fileType) = 0;
};

class CMethodWizard : public CMMViewFrame {
public:
    static constexpr UINT kNoLibraryFolderMessage = 3084;
    static constexpr int kMethodLibraryDescriptor = 3;
    // The methods' record of the file subsystem: the folder the method lists look in.
    static constexpr int kMethodSelectorGroup = 2;

    // services may be null: no shell libraries, and no document is opened.
    explicit CMethodWizard(WORD fileType, IMethodFileServices* services = nullptr);

    // Builds the pages.
    bool OnCreateChild() override = 0;
    virtual bool Finish() = 0;
    virtual bool CanFinish() { return true; }

    using CMMViewFrame::Create;
    // The MDI child with the default rectangle.
    bool Create();
    // Nothing on the first page.
    void ShowPreviousPage();
    // The next page; on the last page the wizard closes once CanFinish and Finish agree.
    void OnNext();
    // The frame's client area takes the page window's size; the frame can be neither resized nor
    // maximised.
    void FitToPage(CWnd* page);
    // A new method file in the methods' folder (the first folder of the method library, or the
    // current folder of file-selector group 1), opened as a document of the wizard's file type.
    // False, after message 3084, when the library has no folder.
    bool ChooseMethodFile(CFileSpec& out);

    WORD GetFileType() const { return m_fileType; }
    CMMFrameInterface* GetCurrentPage() const { return GetActiveView(); }

private:
    CMMFrameInterface* FirstActivePage() const;
    CMMFrameInterface* LastActivePage() const;
    // Hides the current page, moves on (next or previous) and shows the page that is then current.
    void TurnPage(bool forward);
    CStr MethodFolder(bool& found) const;

    WORD m_fileType;
    IMethodFileServices* m_services;
};
