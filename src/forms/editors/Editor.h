#pragma once
// A document editor page: a form view bound to one data object, with an edit transaction over the
// object's snapshots (attach pushes an undo point, commit drops them, revert reads the newest one
// back). Its modified state, field errors and status texts go to the container it is a page of.
#include "core/text/Str.h"
#include "forms/views/MMFormView.h"

class CContainer;
class CDataContainer;

class Editor : public CMMFormView {
public:
    // A page of the container when there is one; an empty rectangle takes the template's size.
    Editor(UINT templateId, CContainer* container, CDataContainer* data, const RECT& rect = RECT{});
    ~Editor() override;

    virtual void AttachDataObject();
    virtual void CommitData();
    // True from the attach until the commit, whether or not a value changed.
    virtual bool HasDataChanges();
    virtual void RevertData();
    virtual void SetScrollExtent(const SIZE& size);

    void Apply() override;
    void SetModified(bool modified) override;
    void ShowStatusText(const CStr& text) override;
    void OnFieldError(CMMField* field) override;
    void OnFieldErrorCleared(CMMField* field) override;

    CDataContainer* GetDataObject() const { return m_data; }
    CContainer* GetContainer() const { return m_container; }
    const SIZE& GetScrollExtent() const { return m_scrollExtent; }
    // The container is going; the page no longer reports to it.
    void DetachContainer() { m_container = nullptr; }

private:
    CContainer* m_container;
    CDataContainer* m_data;
    CStr m_defaultPrompt;
    SIZE m_scrollExtent{0, 0};
};

// A part of the document was replaced (loaded from another file): every page of the window the form
// sits in shows it again, or the form alone when it is in no window. Null does nothing.
void RefreshFormWindow(CMMBaseView* form);
