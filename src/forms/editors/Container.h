#pragma once
// The MDI child frame in which one document is edited: its editor pages, a tab strip, a button bar
// (Save, Close, Report and the page chooser) and a status line. It tracks the pages' modified and error
// states, saves the document (through save-as when the file belongs to another application or is new), asks
// about unsaved changes when it closes, answers the change hub when another part of the system wants the
// file, and keeps nested containers that edit a part of the document for one of its pages.
#include "core/storage/FileSpec.h"
#include "core/storage/SubsetFileLinks.h"
#include "forms/editors/NotifyMMI.h"
#include "forms/views/MMViewFrame.h"

#include <map>
#include <memory>
#include <vector>

class CBaseRequest;
class CCoordSubset;
class CMMButtonField;
template <class T> class CMMComboBoxTypedField;
class CMMView;
class CSubsetFile;
class CTabPanel;
class Editor;
struct zEvent;

enum EContainerKind : int {
    CONTAINER_TOP_LEVEL = 0,
    CONTAINER_NESTED_OWN_DATA = 1,
    CONTAINER_NESTED_SHARED = 2,
};

enum EEditorSetMode : int {
    EDITOR_SET_FULL = 0,
    EDITOR_SET_RESTRICTED = 1,
    EDITOR_SET_NESTED = 2,
};

enum EContainerControl : int {
    CONTAINER_SAVE_ID = 1422,
    CONTAINER_CLOSE_ID = 2,
    CONTAINER_REPORT_ID = 1428,
    CONTAINER_CHOOSER_ID = 1474,
};

class CContainer : public CMMViewFrame {
public:
    class CObserver {
    public:
        virtual ~CObserver() = default;
        virtual void OnContainerCreated(CContainer* /*container*/) {}
        virtual void OnContainerDestroyed(CContainer* /*container*/) {}
        virtual void OnContainerSaved(CContainer* /*container*/) {}
        virtual void OnContainerSavedAs(CContainer* /*container*/) {}
        virtual void OnContainerReplaced(CContainer* /*old*/, CContainer* /*replacement*/) {}
    };

    // Top level.
    CContainer(CCoordSubset* data, bool owns);
    // Nested, with its own data object.
    CContainer(CCoordSubset* data, CContainer* parent, bool owns);
    // Nested, sharing the parent's data object.
    explicit CContainer(CContainer* parent);
    ~CContainer() override;

    // The frame's own window creation stays reachable beside the editor's.
    using CMMViewFrame::Create;
    // False (and the object gone) when the window or its pages cannot be made.
    bool Create(const RECT& rect = RECT{});
    // Index of the child record, -1 when its window cannot be made.
    int AddChildContainer(CWnd* pageKey, CCoordSubset* data);

    virtual int Save(bool closing);
    virtual int QueryClose();
    // 1 when the frame closed; 0 when the user chose to save and the save failed or was cancelled.
    int CloseForRelease();
    bool Close(bool now);

    void AddPage(Editor* view);
    void OnPageDestroyed(Editor* view);
    void OnPageStateChanged(Editor* view);
    void OnPageError(Editor* view);
    int SelectPage(int index, bool focus);
    Editor* GetCurrentPage() const;
    int GetPageIndex(const CWnd* view) const;
    Editor* FindPageByTemplate(int templateId) const;
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }

    CContainer* GetChildContainer(int index) const;
    // Shows or hides a child frame with its current page; a bad index does nothing.
    void ShowChildContainer(int index, int showCommand);
    // Lays the child out and shows it beside this frame.
    void ActivateChildContainer(int index);
    int FindChildContainer(int templateId) const;
    // Brings the nested frame built from the template to the front; false when none is open.
    bool ShowChildContainer(int templateId);
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    CContainer* FindSelfOrChild(const CContainer* container);
    CContainer* GetRoot();
    CContainer* GetParentContainer() const { return m_parent; }

    bool IsModified() const;
    bool HasErrors() const;
    void SetModified(bool modified);
    void RefreshAll();
    // The current sub-page chosen again: its pages are built anew through the data object (with
    // the wait cursor), for instance after a change that adds or removes pages. A page asking
    // for this from its own handler is deleted only on the next turn of the loop.
    void UpdatePages();
    void SetTitle(const CStr& text);
    void SetUntitled(bool untitled);
    bool IsUntitled() const { return m_untitled != 0; }
    void SetOwnsDataObject(bool owns) { m_ownsData = owns ? 1 : 0; }
    void SetCloseAfterSave() { m_closeAfterSave = 1; }
    bool IsForeignFile() const;
    // A read-only frame shows its document and never writes it: every field of every page stays
    // disabled, its grids take no edits, Save stays greyed and refuses; the Report button and the
    // page chooser still work. Set before the window exists; a frame on a document given to a
    // read-only frame is read-only from the start, and nested frames follow their parent.
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly ? 1 : 0; }
    bool IsReadOnly() const;
    // Sub-page 0 is the basic view; then, in the full editor set, 1 is all pages at once; the
    // editor pages follow one by one.
    void SelectSubPage(int index);
    int GetSubPage() const { return m_subPage; }
    bool HasReportPages() const;

    void AddObserver(CObserver* observer);
    void RemoveObserver(CObserver* observer);
    void NotifyReplaced(CContainer* replacement);
    void NotifySavedAs();
    // The document wrote itself, as the window shows it, to another file and lives in that one now
    // (a form's own Save As): the window is that file's from here on, in its title, the Window
    // menu and the hub's notices, and holds nothing unsaved.
    void FollowDocumentFile();

    // The change hub's calls, through the container's hub client.
    void OnNotify(const CHubKey& key, CBaseRequest& event);
    int OnQuery(const CHubKey& key, CBaseRequest& request);

    int GetKind() const { return m_kind; }
    int GetEditorSetMode() const { return m_mode; }
    CCoordSubset* GetDataObject() const { return m_data; }
    CMMButtonField* GetSaveButton() const { return m_saveButton; }
    CMMButtonField* GetCloseButton() const { return m_closeButton; }
    // None unless the document offers a report.
    CMMButtonField* GetReportButton() const { return m_reportButton; }
    // None unless the document is a sample.
    CMMComboBoxTypedField<int>* GetPageChooser() const { return m_chooser; }
    CTabPanel* GetTabPanel() const { return m_tabPanel.get(); }
    // The resource id of the frame's icon, chosen by the kind of document.
    UINT GetFrameIconId() const { return m_iconId; }
    // The title of the data object's file that fits the window's width.
    CStr ComposeTitle();

    bool OnCreateChild() override;
    void OnCloseHook() override;
    bool CanClose() override;
    void OnDestroyHook() override;
    void OnSizeHook(UINT type, int cx, int cy) override;
    void OnMoveHook(int x, int y) override;
    void OnMDIActivateHook(BOOL activate, CWnd* activated, CWnd* deactivated) override;

private:
    struct SChild {
        CContainer* container;
        CWnd* pageKey;
    };

    CContainer(CCoordSubset* data, CContainer* parent, int kind, int mode, bool owns);

    bool OnFrameCreated();
    bool BuildLayout();
    void CreateBars();
    void CreateButtons();
    CMMButtonField* CreateBarButton(int id, UINT captionId);
    void CreatePageChooser();
    void FillPageCombo();
    // The width the chooser needs for its widest entry in its font (within the limit) and the
    // height of a line.
    CSize MeasurePageCombo();
    // What the chooser's frame and drop-down button take beside its text.
    int ChooserFrameWidth() const;
    // Sizes the chooser for its entries and lays the bar out again.
    void FitPageChooser();
    int ChooserWidthLimit();
    int FirstSubPage() const;
    bool IsEditorSubPage(int subPage) const;
    bool IsSampleDocument() const;
    bool IsUserReportType() const;
    bool SwitchSubPage(bool layout);
    void ShowAndLayout(bool resize);
    void LayoutPages();
    // The frame's rectangle in the MDI client, sized for the largest page with the bars.
    CRect ComputeFrameRect() const;
    CRect RectInMdiClient(const CWnd& frame) const;
    void PlaceNearParent(CContainer* child);
    void RememberParentOffset();
    void ShowCurrentPage(int showCommand);
    void OnFrameSized(int width, int height);
    void FitTabs();
    void OnFrameActivated(bool activating);
    void OnReportRequest(WORD code);
    void RememberSelectorFolder();
    void DestroyPages();
    void SetFrameIcon();
    UINT ChooseFrameIcon() const;
    void Discard();
    void UpdateSaveButton();
    // Disables every control of the pages again after anything that may have enabled one.
    void ApplyReadOnly();
    void MarkParentModified();
    void BringToTop();
    void LeaveParent();
    void LeaveDocument();
    // The hub client answers for the file the document lives in now.
    void RegisterWithDocumentFile();
    CContainer* ParentOrNull() const { return m_kind == CONTAINER_TOP_LEVEL ? nullptr : m_parent; }
    const CFileSpec& DocumentSpec() const;
    CStr FileAttribute(WORD id) const;
    CStr WindowTitle() const;
    void DropPendingDocument();
    bool SaveInPlace();
    // Sets the attributes a save in place names the file by (its writer, and the title of a
    // service test); answers the changed ones with the texts they had.
    std::map<WORD, CStr> NameFile();
    // Puts back what NameFile changed, where no rollback has.
    static void UnnameFile(CSubsetFile& file, const std::map<WORD, CStr>& before);
    // After a save that landed: the file no longer than the document needs; false when the commit
    // that shortens it failed (undone, its error kept and logged, no box: the save stands).
    static bool CompactFile(CSubsetFile& file);
    INT OnSaveClicked(zEvent* event);
    INT OnCloseClicked(zEvent* event);
    INT OnReportClicked(zEvent* event);
    INT OnChooserChanged(zEvent* event);

    std::unique_ptr<CTabPanel> m_tabPanel;
    CMMView* m_bar = nullptr;
    int m_tabHeight = 0;
    int m_clientWidth = 0;
    int m_barHeight = 0;
    int m_statusHeight = 0;
    int m_pageWidth = 0;
    int m_pageHeight = 0;
    CPoint m_parentOffset{0, 0};
    std::vector<Editor*> m_pages;
    std::vector<CRect> m_pageRects;
    int m_currentPage = -1;
    int m_mode;
    int m_kind;
    int m_subPage = -1;
    int m_previousSubPage = -1;
    std::vector<SChild> m_children;
    CContainer* m_parent;
    CMMButtonField* m_saveButton = nullptr;
    CMMButtonField* m_closeButton = nullptr;
    CMMButtonField* m_reportButton = nullptr;
    CMMComboBoxTypedField<int>* m_chooser = nullptr;
    int m_chooserWidthLimit = 0;
    BYTE m_modified = 0;
    BYTE m_autoTitle = 1;
    BYTE m_untitled = 0;
    BYTE m_readOnly = 0;
    NotifyMMI<CContainer> m_hubClient;
    std::vector<CObserver*> m_observers;
    CCoordSubset* m_data;
    BYTE m_closeAfterSave = 0;
    BYTE m_ownsData;
    BYTE m_releasing = 0;
    BYTE m_leftDocument = 0;
    UINT m_iconId = 0;
};
