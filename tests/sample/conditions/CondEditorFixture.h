#pragma once
// The conditions' editors on a stand-alone conditions file in its own editor frame, over a fresh
// program folder: the file is written first, then opened for editing the way the program does. A
// holder of the file stands for a run: it answers the editors' status question with its mode and
// sends mode notices.
#include "forms/EditorTestSupport.h"
#include "support/UiSteps.h"

#include "core/catalogue/Hub.h"
#include "core/storage/SubsetOptions.h"
#include "forms/editors/CodeRequest.h"
#include "forms/files/FileSelector.h"
#include "forms/files/ShellFileDialog.h"
#include "forms/lists/MMGridField.h"
#include "platform/window/FileDialog.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/conditions/editors/AnlCondEditor.h"
#include "sample/conditions/editors/PTableGrid.h"
#include "sample/document/FileFamilies.h"
#include "sample/document/T2Sample.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace NCondEditorTest {

// The text without the spaces a number field pads it with.
inline std::u16string Trimmed(std::u16string text) {
    const auto first = text.find_first_not_of(u' ');
    const auto last = text.find_last_not_of(u' ');
    return first == std::u16string::npos ? std::u16string() : text.substr(first, last - first + 1);
}

using namespace NEditorTest;

// Holds the file as a run would: reports its mode when asked and tells the editors of a new one.
class CStatusHolder : public CBaseMMI {
public:
    CStatusHolder(Hub* hub, const CFileSpec& spec, WORD mode) : CBaseMMI(hub), mode(mode) {
        key = hub->Register(this, 0, spec.GetPath(), HUB_READ);
    }
    ~CStatusHolder() override {
        if (GetHub() && !key.IsEmpty())
            GetHub()->Unregister(this, key);
    }

    int OnQuery(const CHubKey&, CBaseRequest& request) override {
        auto* code =
            request.GetSubKind() == CODE_REQUEST_SUB_KIND ? dynamic_cast<CodeRequest*>(&request) : nullptr;
        if (!code || request.GetKind() != CAnlCondEditor::kStatusQuery)
            return HUB_NO_OBJECTION;
        code->SetCode(mode);
        return HUB_ACCEPT;
    }
    void Notice(WORD newMode) {
        mode = newMode;
        CodeRequest notice(0, CODE_REQUEST_MODE_MASK);
        notice.SetCode(newMode);
        GetHub()->Notify(this, key, notice);
        NPlatform::ProcessUiEvents();
    }

    WORD mode;
    CHubKey key;
};

class CCondEditorFixture : public CEditorFixture {
protected:
    // The families are process-wide: what the other tests of this program find is put back.
    CCondEditorFixture() : familyContext(GetCurrentSubsetOptions()) {
        RegisterFileFamilies(Text("T410"));
        RegisterT2DocumentFactories();
        // The application names its family for its file types at start-up.
        catalogue.RegisterAppName(0, Text("T410"));
        catalogue.RegisterAppName(kAnalysisCondFileType, Text("T410"));
        previousShell = CFileSelector::SetSystemFileDialog(&shellDialog);
    }
    ~CCondEditorFixture() override {
        CFileSelector::SetSystemFileDialog(previousShell);
        RestoreCurrentSubsetOptions(familyContext);
    }

    // A conditions file as the program writes it, after change has had its say.
    void WriteConditions(const std::string& name, const std::function<void(CT2AnalysisCond&)>& change = {}) {
        CT2AnalysisCond conditions(&catalogue, Spec(name), HUB_EXCLUSIVE);
        if (change)
            change(conditions);
        ASSERT_TRUE(conditions.WriteToFile(CFileSpec::NullSpec()));
    }

    // The file open for editing in a frame of its own; the frame owns the conditions.
    CContainer* OpenConditions(const std::string& name, bool readOnly = false) {
        conditions = new CT2AnalysisCond(&catalogue, Spec(name), HUB_EDIT_WRITE);
        CContainer* container = Show(conditions, CRect(0, 0, 900, 700), readOnly);
        if (container)
            editor = dynamic_cast<CAnlCondEditor*>(container->GetCurrentPage());
        return container;
    }

    CWnd* Control(int id) { return editor ? editor->GetDlgItem(id) : nullptr; }
    bool Enabled(int id) {
        CWnd* control = Control(id);
        return control && control->IsWindowEnabled();
    }
    void Click(int id) {
        NPlatform::SimulateClick(Control(id));
        NPlatform::ProcessUiEvents();
    }
    bool Checked(int id) {
        auto* button = dynamic_cast<CButton*>(Control(id));
        return button && button->GetCheck() == BST_CHECKED;
    }
    CPTableGrid& Grid() { return *editor->GetGrid(); }

    // Clicks a data cell of the pressure table (data row and column).
    void ClickCell(int row, int column, bool control = false, bool shift = false) {
        RECT rect{};
        GridField().EnsureVisible(row + 1, column + 1);
        GridField().GetCellRect(row + 1, column + 1, &rect);
        NPlatform::SimulateClickAt(
            &GridField(), POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}, control, shift);
        NPlatform::ProcessUiEvents();
    }
    // Types over the cell's text and ends the edit with Enter.
    void TypeIntoCell(int row, int column, std::u16string_view text) {
        ClickCell(row, column);
        NPlatform::SimulateTyping(text);
        NPlatform::SimulateKey(VK_RETURN);
        NPlatform::ProcessUiEvents();
    }
    void RightClickCell(int row, int column) {
        RECT rect{};
        GridField().GetCellRect(row + 1, column + 1, &rect);
        NPlatform::SimulateRightClickAt(&GridField(),
                                        POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
        NPlatform::ProcessUiEvents();
    }
    std::u16string CellText(int row, int column) {
        std::u16string text = GridField().GetItemText(row + 1, column + 1);
        const auto first = text.find_first_not_of(u' ');
        return first == std::u16string::npos ? std::u16string() : text.substr(first);
    }
    bool CellInError(int row, int column) { return GridField().IsCellInError(row + 1, column + 1); }
    std::vector<double> TablePressures() const {
        std::vector<double> pressures;
        for (WORD i = 0; i < conditions->m_pressureTable.GetCount(); ++i)
            pressures.push_back(conditions->m_pressureTable.GetRow(i).m_pressure.GetValue());
        return pressures;
    }
    // A conditions file whose table holds the pressures, with its last low-pressure row.
    void WriteTable(const std::string& name, const std::vector<double>& pressures,
                    WORD lastLowPressureRow = 0, WORD highPressureMode = 0) {
        WriteConditions(name, [&](CT2AnalysisCond& c) {
            c.m_pressureTable.RemoveAll();
            for (double p : pressures)
                c.m_pressureTable.AddRow(CPressureEntry(p));
            c.m_pressureTable.SetLastLPRow(lastLowPressureRow);
            c.m_hpEquil.m_altMethod = highPressureMode;
        });
    }
    CMMGridField& GridField() { return *editor->GetGrid()->GetGrid(); }

    // Saves the frame's picture for a person to look at.
    static void Snapshot(CWnd& window, const std::string& name) { NUiSteps::Snapshot(window, name); }

    std::shared_ptr<CSubsetOptions> familyContext;
    CShellFileDialog shellDialog;
    ISystemFileDialog* previousShell = nullptr;
    NPlatform::CScriptedFileDialogRunner fileRunner;
    NPlatform::CScopedFileDialogRunner fileScope{fileRunner};
    CT2AnalysisCond* conditions = nullptr;
    CAnlCondEditor* editor = nullptr;
};

} // namespace NCondEditorTest
