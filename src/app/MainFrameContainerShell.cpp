#include "app/MainFrameContainerShell.h"

#include "app/DocumentWindow.h"
#include "app/MainFrameBase.h"
#include "core/storage/CoordSubset.h"
#include "forms/editors/Container.h"

// One container in the frame's document list. It also watches the container, so that a window
// destroyed without its close sequence never leaves a dangling entry behind.
class CMainFrameContainerShell::CAdapter : public CDocumentWindow, public CContainer::CObserver {
public:
    CAdapter(CMainFrameContainerShell& shell, CContainer& container)
        : m_shell(shell), m_container(container) {
        m_container.AddObserver(this);
    }
    ~CAdapter() override { m_container.RemoveObserver(this); }
    CAdapter(const CAdapter&) = delete;
    CAdapter& operator=(const CAdapter&) = delete;

    // The container may close at once and take this adapter with it: nothing is touched after.
    bool Close(bool now) override { return m_container.Close(now); }
    void Activate() override { m_container.MDIActivate(); }
    bool ContainsWindow(const CWnd* wnd) const override {
        for (auto* container = dynamic_cast<const CContainer*>(wnd); container;
             container = container->GetParentContainer()) {
            if (container == &m_container)
                return true;
        }
        return false;
    }
    CFileSpec GetDocumentFileSpec() const override {
        const CCoordSubset* data = m_container.GetDataObject();
        return data ? data->GetFileSpec() : CFileSpec();
    }
    WORD GetDocumentType() const override {
        const CCoordSubset* data = m_container.GetDataObject();
        return data ? data->GetSubsetType() : 0;
    }
    bool HasUnsavedChanges() const override { return m_container.IsModified(); }
    CStr GetDocumentName() const override {
        const CFileSpec spec = GetDocumentFileSpec();
        if (m_container.IsUntitled() || spec.IsNull())
            return CStr(m_container.GetWindowText());
        return spec.GetDisplayPath();
    }

    void OnContainerDestroyed(CContainer* container) override { m_shell.UnregisterDocumentWindow(container); }

private:
    CMainFrameContainerShell& m_shell;
    CContainer& m_container;
};

CMainFrameContainerShell::CMainFrameContainerShell(CMainFrameBase& frame)
    : m_frame(frame), m_previous(SetContainerShell(this)),
      m_previousSource(InstallPendingAttributeSource(this)) {}

// The frame owns the shell and is going away with its list; the adapters only leave the
// containers that still exist (a container's deletion may wait for the event loop).
CMainFrameContainerShell::~CMainFrameContainerShell() {
    m_adapters.clear();
    if (GetContainerShell() == this)
        SetContainerShell(m_previous);
    // Put back unless another frame took over meanwhile.
    IPendingAttributeSource* current = InstallPendingAttributeSource(m_previousSource);
    if (current != this)
        InstallPendingAttributeSource(current);
}

void CMainFrameContainerShell::RegisterDocumentWindow(CContainer* container) {
    if (!container || m_adapters.contains(container))
        return;
    auto adapter = std::make_unique<CAdapter>(*this, *container);
    m_frame.RegisterDocumentWindow(adapter.get());
    m_adapters.emplace(container, std::move(adapter));
}

void CMainFrameContainerShell::UnregisterDocumentWindow(CContainer* container) {
    const auto found = m_adapters.find(container);
    if (found == m_adapters.end())
        return;
    // Out of the map first: the adapter's destructor reaches the container's observer list.
    std::unique_ptr<CAdapter> adapter = std::move(found->second);
    m_adapters.erase(found);
    m_frame.UnregisterDocumentWindow(adapter.get());
}

bool CMainFrameContainerShell::SaveContainerAs(CContainer* container, bool closing) {
    return m_frame.SaveWindowAs(container, closing);
}

void CMainFrameContainerShell::DropPendingDocument(const CStr& path) {
    m_frame.RemovePendingFileAttributes(path);
}

CStr CMainFrameContainerShell::GetPendingAttribute(const CStr& path, WORD id) {
    return m_frame.GetPendingFileAttribute(path, id);
}

CContainer* CMainFrameContainerShell::FindContainer(const CDocumentWindow* window) const {
    for (const auto& [container, adapter] : m_adapters) {
        if (adapter.get() == window)
            return container;
    }
    return nullptr;
}
