#pragma once
// The main frame as the editor containers see it. Each top-level container joins the frame's list
// of document windows through a small adapter, so that the frame can find a document's window by
// its file, gray the document commands and close every editor before the program ends.
#include "core/catalogue/FolderAttrCache.h"
#include "forms/editors/ContainerShell.h"

#include <map>
#include <memory>

class CDocumentWindow;
class CMainFrameBase;

// It also answers the catalogue for files not on disk yet, from the frame's pending attributes.
class CMainFrameContainerShell : public IContainerShell, public IPendingAttributeSource {
public:
    // Installs itself as the containers' shell; the destructor puts the previous one back.
    explicit CMainFrameContainerShell(CMainFrameBase& frame);
    ~CMainFrameContainerShell() override;
    CMainFrameContainerShell(const CMainFrameContainerShell&) = delete;
    CMainFrameContainerShell& operator=(const CMainFrameContainerShell&) = delete;

    void RegisterDocumentWindow(CContainer* container) override;
    void UnregisterDocumentWindow(CContainer* container) override;
    // Save-as and the records of new documents are the frame's file commands.
    bool SaveContainerAs(CContainer* container, bool closing) override;
    void DropPendingDocument(const CStr& path) override;
    CStr GetPendingAttribute(const CStr& path, WORD id) override;

    // The container behind a listed document window; null for any other window.
    CContainer* FindContainer(const CDocumentWindow* window) const;

private:
    class CAdapter;

    CMainFrameBase& m_frame;
    IContainerShell* m_previous;
    IPendingAttributeSource* m_previousSource;
    std::map<CContainer*, std::unique_ptr<CAdapter>> m_adapters;
};
