#pragma once
// Shared pieces of the editor and container tests: a document whose data is one text, an editor
// page with two text fields bound to it, a message service that answers questions from a script,
// a main-frame double, and a fixture with a catalogue over a fresh program folder and a main window.
#include "FormTestSupport.h"
#include "core/CatalogueTestSupport.h"

#include "forms/editors/Container.h"
#include "forms/editors/ContainerDocuments.h"
#include "forms/editors/ContainerShell.h"
#include "forms/editors/MMIEditor.h"
#include "forms/fields/MMTextEditField.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/ScriptedDialogRunner.h"

#include <algorithm>
#include <deque>

namespace NEditorTest {

using namespace NCatalogueTest;

// An editor page over the document's text and a note that lives beside it.
class CTextEditor : public CMMIEditor {
public:
    CTextEditor(CContainer* container, CCoordSubset* doc, CStr* text, CStr* note)
        : CMMIEditor(IDD_TEST_FORM_VIEW, container, doc, doc->GetHub(), doc->GetFileSpec()) {
        AttachDataObject();
        first = new CMMTextEditField(IDC_TEST_VIEW_FIRST, text);
        second = new CMMTextEditField(IDC_TEST_VIEW_SECOND, note);
        AddField(first);
        AddField(second);
        AttachFields();
        SetWindowText(u"Text page");
    }

    CMMTextEditField* first = nullptr;
    CMMTextEditField* second = nullptr;
};

// A document whose subset is one UTF-8 text; its editor set is one text page.
class CTextDoc : public CCoordSubset {
public:
    CTextDoc(Hub* hub, const CFileSpec& spec, int mode, WORD type = kSample)
        : CCoordSubset(hub, spec, mode, 1), m_type(type) {
        Bind();
    }

    WORD GetSubsetType() const override { return m_type; }
    void Clear() override { text.Empty(); }
    std::size_t GetSize() const override { return 1 + 4 + std::string(text.GetNarrow()).size(); }

    bool OpenAlternateEditor(HWND parent) override {
        auto* container = dynamic_cast<CContainer*>(parent);
        if (!container || failEditors)
            return false;
        editor = new CTextEditor(container, this, &text, &note);
        return true;
    }

    void OnEditorRefresh(HWND window, WORD flags) override { refreshes.emplace_back(window, flags); }

    CStr text;
    CStr note;
    CTextEditor* editor = nullptr;
    std::vector<std::pair<HWND, WORD>> refreshes;
    bool failEditors = false;

protected:
    WORD ReadBody(std::istream& is) override {
        std::string payload;
        const WORD result = ReadPayload(is, payload);
        text = payload;
        return result;
    }
    WORD WriteBody(std::ostream& os) override { return WritePayload(os, text.GetNarrow()); }

private:
    WORD m_type;
};

// Answers questions in order (0 yes, 1 no, 2 cancel); with none left, "yes". Notes every text.
class CScriptedMessages : public IUserMessageService {
public:
    CScriptedMessages() : m_previous(InstallUserMessageService(this)) {}
    ~CScriptedMessages() override { InstallUserMessageService(m_previous); }
    CScriptedMessages(const CScriptedMessages&) = delete;
    CScriptedMessages& operator=(const CScriptedMessages&) = delete;

    int Show(int kind, const CStr& text, HWND, DWORD) override {
        shown.emplace_back(kind, text);
        if (kind < 4 || answers.empty())
            return 0;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // Whether a shown text contains the text of the string resource with its placeholders cut off.
    bool Saw(UINT stringId) const {
        std::u16string stem = CStr(stringId).Value();
        stem = stem.substr(0, stem.find(u'%'));
        if (stem.empty())
            stem = CStr(stringId).Value().substr(CStr(stringId).Value().rfind(u'%') + 1);
        for (const auto& entry : shown) {
            if (entry.second.Value().find(stem) != std::u16string::npos)
                return true;
        }
        return false;
    }

    std::deque<int> answers;
    std::vector<std::pair<int, CStr>> shown;

private:
    IUserMessageService* m_previous;
};

// The main frame as far as the containers reach it.
class CShellDouble : public IContainerShell {
public:
    CShellDouble() : m_previous(SetContainerShell(this)) {}
    ~CShellDouble() override { SetContainerShell(m_previous); }
    CShellDouble(const CShellDouble&) = delete;
    CShellDouble& operator=(const CShellDouble&) = delete;

    void RegisterDocumentWindow(CContainer* container) override { documents.push_back(container); }
    void UnregisterDocumentWindow(CContainer* container) override { std::erase(documents, container); }
    bool SaveContainerAs(CContainer* container, bool closing) override {
        savedAs.emplace_back(container, closing);
        return saveAsResult;
    }
    void DropPendingDocument(const CStr& path) override { dropped.push_back(path); }
    CStr GetPendingAttribute(const CStr&, WORD) override { return CStr(); }

    std::vector<CContainer*> documents;
    std::vector<std::pair<CContainer*, bool>> savedAs;
    std::vector<CStr> dropped;
    bool saveAsResult = true;

private:
    IContainerShell* m_previous;
};

// The higher folders' document kinds: the listed types are samples or user-defined report types;
// reports are noted instead of made.
class CDocumentsDouble : public IContainerDocuments {
public:
    CDocumentsDouble() : m_previous(SetContainerDocuments(this)) {}
    ~CDocumentsDouble() override { SetContainerDocuments(m_previous); }
    CDocumentsDouble(const CDocumentsDouble&) = delete;
    CDocumentsDouble& operator=(const CDocumentsDouble&) = delete;

    bool IsSampleDocument(const CCoordSubset& data) const override {
        return data.GetSubsetType() == sampleType;
    }
    bool IsUserReportType(const CCoordSubset& data) const override {
        return data.GetSubsetType() == reportType;
    }
    bool HasReportPages(const CCoordSubset&) const override { return hasReportPages; }
    void ExportUserReports(CCoordSubset& data) override { exported.push_back(&data); }
    void ReportToScreen(const CFileSpec& file) override { reported.push_back(file.GetPath()); }

    WORD sampleType = kSample;
    WORD reportType = 0;
    bool hasReportPages = true;
    std::vector<CCoordSubset*> exported;
    std::vector<CStr> reported;

private:
    IContainerDocuments* m_previous;
};

// Notes what happened to the containers it watches.
class CContainerLog : public CContainer::CObserver {
public:
    void OnContainerCreated(CContainer*) override { ++created; }
    void OnContainerDestroyed(CContainer* container) override { destroyed.push_back(container); }
    void OnContainerSaved(CContainer*) override { ++saved; }

    bool IsGone(CContainer* container) const {
        return std::find(destroyed.begin(), destroyed.end(), container) != destroyed.end();
    }

    int created = 0;
    int saved = 0;
    std::vector<CContainer*> destroyed;
};

class CEditorFixture : public CCatalogueTest {
protected:
    CEditorFixture() {
        main.Create(u"Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1000, 700));
        SetMainWnd(&main);
        runnerScope.emplace(runner);
    }
    ~CEditorFixture() override {
        for (CContainer* container : opened) {
            if (!log.IsGone(container))
                container->DestroyWindow();
        }
        // A container deletes itself a turn or two of the loop after its window; one whose turn
        // has not come must not tell this fixture's log after it is gone. (One handed on to a
        // replacement is never told gone here: the turns are bounded.)
        for (int turn = 0; turn < 10 && !AllGone(); ++turn) {
            NPlatform::ProcessUiEvents();
            NPlatform::PumpMessages();
        }
        runnerScope.reset();
        SetMainWnd(nullptr);
        main.DestroyWindow();
    }

    // A document on the file, open for editing, shown in a new top-level container that owns it.
    CContainer* Open(CTextDoc*& doc, const std::string& name, const RECT& rect = CRect(0, 0, 500, 300),
                     int mode = HUB_EDIT_WRITE) {
        doc = new CTextDoc(&catalogue, Spec(name), mode);
        return Show(doc, rect);
    }

    // A new top-level container that owns the document, created, activated and watched; a
    // read-only one shows the document without letting it change.
    CContainer* Show(CCoordSubset* doc, const RECT& rect, bool readOnly = false) {
        auto* container = new CContainer(doc, true);
        // A container gone before may have left its address to this one, which lives.
        std::erase(log.destroyed, container);
        container->SetReadOnly(readOnly);
        container->AddObserver(&log);
        opened.push_back(container);
        if (!container->Create(rect)) {
            opened.pop_back();
            return nullptr;
        }
        container->ActivateFrame();
        NPlatform::ActivateForTest(container);
        NPlatform::ProcessUiEvents();
        return container;
    }

    // Types into the page's control and moves the focus on, so that the field commits.
    void Edit(CTextEditor& page, int controlId, std::u16string_view text) {
        TypeInto(page, controlId, text);
        FocusControl(page, controlId == IDC_TEST_VIEW_FIRST ? IDC_TEST_VIEW_SECOND : IDC_TEST_VIEW_FIRST);
    }

    bool AllGone() const {
        return std::all_of(opened.begin(), opened.end(),
                           [this](CContainer* container) { return log.IsGone(container); });
    }

    bool IsGone(CContainer* container) {
        NPlatform::ProcessUiEvents();
        NPlatform::PumpMessages();
        return log.IsGone(container);
    }

    CMDIFrameWnd main;
    CScriptedMessages answers;
    CShellDouble shell;
    NPlatform::CScriptedDialogRunner runner;
    std::optional<NPlatform::CScopedDialogRunner> runnerScope;
    CContainerLog log;
    std::vector<CContainer*> opened;
};

} // namespace NEditorTest
