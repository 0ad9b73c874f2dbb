/*
 * Shows a script's steps as an indented list and changes them by buttons, double clicks and move
 * keys. The script holds the steps and the list is only a picture of them: each operation reads
 * the selected line, changes the script, calls RewriteFrom for the lines affected and marks the
 * view modified. Line i shows step i, and one empty line after the last step stands for the end,
 * so a selection may equal the step count. Operations that add or remove steps also keep block
 * starts paired with their ends and the recording collector in step.
 */
#include "scripts/editors/ScrAnlScriptSubedit.h"

#include "core/catalogue/FileSelectorInfo.h"
#include "core/catalogue/FileSubsystem.h"
#include "core/catalogue/ScriptFamily.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/FileSpec.h"
#include "forms/fields/MMButtonField.h"
#include "forms/fields/MMStaticField.h"
#include "forms/files/FileSelector.h"
#include "forms/files/FileTypeTable.h"
#include "forms/lists/MMFancyListField.h"
#include "forms/lists/MMListBoxBase.h"
#include "forms/views/MMBaseView.h"
#include "platform/window/RedrawSuspender.h"
#include "scripts/compiler/ScrAnlScript.h"
#include "scripts/editors/ScrAnlSelStep.h"
#include "scripts/editors/ScrScriptOpener.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cstdio>

namespace {

constexpr COLORREF kBlockColour = RGB(0, 0, 255);
constexpr COLORREF kStepColour = RGB(0, 0, 0);

// The nesting depth after a step, from the depth before it.
int ScrStepsDepthAfter(const CScrAnlStep& step, int depth) {
    if (step.IsBlockStart())
        return depth + 1;
    // An end without a start leaves the depth at 0 instead of making it negative.
    if (step.IsBlockEnd())
        return std::max(depth - 1, 0);
    return depth;
}

} // namespace

CScrStepsListCtrl::CScrStepsListCtrl(CMMBaseView* view, int controlId, CScrAnlScript* script,
                                     CScrAnlScriptSubedit* page)
    : CMMFancyListCtrl(view, controlId, LBS_NOTIFY), m_script(script), m_page(page) {}

void CScrStepsListCtrl::OnMoveEntry(UINT key, int index) {
    if (!m_page)
        return;
    // The moves work on the selected line, so the entry the key was pressed on is selected first.
    m_page->Select(index);
    if (key == VK_UP)
        m_page->MoveUp();
    else if (key == VK_DOWN)
        m_page->MoveDown();
}

CScrAnlScriptSubedit::CScrAnlScriptSubedit(int variant, CMMBaseView* view, CScrAnlScript* script,
                                           bool editable)
    : CSubEditor(view), m_variant(variant), m_view(view), m_script(script), m_editable(editable ? 1 : 0) {
    // Paired with PopSnapshot in the destructor; the two must stay balanced over the life of the
    // page.
    if (m_script)
        m_script->PushSnapshot();
    m_insert = MakeButton(kInsert, &CScrAnlScriptSubedit::OnInsert);
    m_edit = MakeButton(kEdit, &CScrAnlScriptSubedit::OnEdit);
    m_delete = MakeButton(kDelete, &CScrAnlScriptSubedit::OnDelete);
    m_clear = MakeButton(kClear, &CScrAnlScriptSubedit::OnClear);
    m_duplicate = MakeButton(kDuplicate, &CScrAnlScriptSubedit::OnDuplicate);
    m_import = MakeButton(kImport, &CScrAnlScriptSubedit::OnImport);
    m_moveUp = MakeButton(kMoveUp, &CScrAnlScriptSubedit::OnMoveUp);
    m_moveDown = MakeButton(kMoveDown, &CScrAnlScriptSubedit::OnMoveDown);
    m_params = new CMMStaticField(kParams);
    m_params->SetText(CStr(u" "));
    if (!AddField(m_params))
        m_params = nullptr;
    m_list = new CScrStepsListCtrl(view, kList, script, this);
    if (CMMFancyListField* field = m_list->GetEmbeddedListField()) {
        field->SetTrackChanges(false);
        field->Subscribe(this, &CScrAnlScriptSubedit::OnDoubleClick, LIST_EVENT_DOUBLE_CLICK, 0, 0);
        field->Subscribe(this, &CScrAnlScriptSubedit::OnSelectionChanged, LIST_EVENT_SELECTION, 0, 0);
    }
    // The fields are attached before the first Fill, which works on the list's control.
    if (m_view)
        m_view->AttachFields();
    Fill();
    UpdateButtons();
    if (m_script && m_script->GetCount() > 0) {
        Select(0);
        UpdateButtons();
    }
}

CScrAnlScriptSubedit::~CScrAnlScriptSubedit() {
    if (m_script)
        m_script->PopSnapshot();
}

// Returns null when the window has no control with this ID, so a template may leave buttons out.
// Users of the button members have to check for null.
CMMButtonField* CScrAnlScriptSubedit::MakeButton(int controlId,
                                                 INT (CScrAnlScriptSubedit::*handler)(zEvent*)) {
    CWnd* window = m_view ? m_view->GetWnd() : nullptr;
    if (!window || !window->GetDlgItem(controlId))
        return nullptr;
    return AddClickButton(*this, controlId, this, handler);
}

CWnd* CScrAnlScriptSubedit::ParentWindow() const {
    return m_view ? m_view->GetWnd() : nullptr;
}

void CScrAnlScriptSubedit::Refresh() {
    const int selection = GetSelection();
    Fill();
    // With nothing selected before, the first line is selected. Select caps a line that no longer
    // exists at the end line.
    Select(std::max(selection, 0));
    UpdateButtons();
}

// Walks all the steps above the index, which must not exceed the step count.
int CScrAnlScriptSubedit::DepthBefore(int index) const {
    int depth = 0;
    for (int i = 0; i < index; ++i)
        depth = ScrStepsDepthAfter(*m_script->StepAt(i), depth);
    return depth;
}

CStr CScrAnlScriptSubedit::LineText(int index) const {
    const CScrAnlStep* step = m_script ? m_script->StepAt(index) : nullptr;
    if (!step)
        return CStr();
    return FormatLine(index, *step, DepthBefore(index));
}

CStr CScrAnlScriptSubedit::FormatLine(int index, const CScrAnlStep& step, int depth) const {
    // An end stands at the level of its start.
    if (step.IsBlockEnd())
        depth = std::max(depth - 1, 0);
    char number[16];
    std::snprintf(number, sizeof number, "%3d", index + 1);
    CStr text;
    text = number;
    // One indent more than the depth is written: the first step at depth 0 gives "  1" and two
    // spaces, and a step inside one block gets four. An end has depth 1 before it, is lowered to 0
    // above, and so lines up with its start.
    for (int i = 0; i <= depth; ++i)
        text += CStr(u"  ");
    text += step.GetDescription();
    return text;
}

void CScrAnlScriptSubedit::Fill() {
    // The -1 asks for no selection; callers choose a line themselves.
    RewriteFrom(0, -1);
}

// Rebuilds the lines from first to the end and leaves those above alone. This is enough after a
// change at first, because numbers and indents depend only on the steps above. A negative select
// sets no selection.
void CScrAnlScriptSubedit::RewriteFrom(int first, int select) {
    CMMFancyListField* field = m_list ? m_list->GetEmbeddedListField() : nullptr;
    if (!field || !m_script)
        return;
    NPlatform::CRedrawSuspender suspend(field->GetControl());
    auto* box = dynamic_cast<CListBox*>(field->GetControl());
    // Read before the lines are deleted, so that the list can be scrolled back to the same place
    // afterwards.
    const int top = box ? box->GetTopIndex() : 0;
    first = std::max(first, 0);
    const int lines = box ? box->GetCount() : 0;
    // Deleting from the bottom up keeps the remaining indices valid. The old empty end line goes
    // too and is added again below.
    for (int i = lines - 1; i >= first; --i)
        m_list->DeleteString(i);
    const int count = m_script->GetCount();
    // The depth is carried from line to line: a long list is rewritten in one pass.
    int depth = DepthBefore(std::min(first, count));
    for (int i = std::min(first, count); i < count; ++i) {
        const CScrAnlStep* step = m_script->StepAt(i);
        const bool block = step->IsBlockStart() || step->IsBlockEnd();
        // Straight into the control: inserting through the field selects every new line, and the
        // control then lays out all its lines again for each one.
        field->InsertColour(i, block ? kBlockColour : kStepColour);
        const int at = field->InsertControlString(i, FormatLine(i, *step, depth));
        if (at >= 0)
            field->SetItemData(at, static_cast<DWORD>(i));
        depth = ScrStepsDepthAfter(*step, depth);
    }
    // The empty line after the last step: the end of the list.
    m_list->InsertItem(count, CStr(), static_cast<DWORD>(count), false, kStepColour);
    if (box)
        box->SetTopIndex(std::min(top, count));
    if (select >= 0)
        Select(select);
}

// Returns -1 without a list or a selection, and the step count when the empty end line is
// selected.
int CScrAnlScriptSubedit::GetSelection() const {
    CMMFancyListField* field = m_list ? m_list->GetEmbeddedListField() : nullptr;
    return field && field->GetControl() ? field->GetCurSel() : -1;
}

// Accepts any line number and clamps it to 0 up to the step count, the end line included.
void CScrAnlScriptSubedit::Select(int line) {
    CMMFancyListField* field = m_list ? m_list->GetEmbeddedListField() : nullptr;
    if (!field || !m_script)
        return;
    field->SelectIndex(std::clamp(line, 0, static_cast<int>(m_script->GetCount())), true);
    UpdateButtons();
}

void CScrAnlScriptSubedit::UpdateButtons() {
    if (!m_script)
        return;
    const int s = GetSelection();
    // No step is found for -1 or for the end line; the edit, delete and duplicate buttons are then
    // off.
    const CScrAnlStep* step = s >= 0 ? m_script->StepAt(s) : nullptr;
    const bool hasEditor = step && step->HasEditor();
    // Buttons the template does not have are null and are skipped.
    auto enable = [](CMMButtonField* button, bool on) {
        if (button)
            button->Enable(on);
    };
    if (m_edit)
        m_edit->SetText(CStr(m_editable ? kEditCaption : kViewCaption));
    enable(m_edit, hasEditor);
    // Without the documents' opener there is nothing to import from.
    enable(m_import, m_editable && GetScrScriptOpener() != nullptr);
    if (!m_editable) {
        for (CMMButtonField* button : {m_insert, m_delete, m_clear, m_duplicate})
            enable(button, false);
    } else {
        enable(m_insert, true);
        enable(m_clear, true);
        enable(m_delete, step != nullptr);
        const std::vector<const CScrAnlStep*> steps = m_script->StepPointers();
        // The same conditions as in DuplicateSelected, apart from the room check. The count s + 1
        // covers the steps up to and including the selected one.
        enable(m_duplicate, step && !step->IsBlockStart() && !step->IsBlockEnd() &&
                                step->CheckBlockBalance(steps.data(), s + 1));
    }
    // The move buttons stay on even for viewing or at the ends of the list; MoveUp and MoveDown
    // refuse what is not possible.
    enable(m_moveUp, true);
    enable(m_moveDown, true);
    if (m_params)
        m_params->SetText(step ? step->GetParamText() : CStr(u" "));
}

void CScrAnlScriptSubedit::MarkModified() {
    if (m_view)
        m_view->SetModified(true);
}

bool CScrAnlScriptSubedit::Insert() {
    if (!m_editable || !m_script || !m_script->HasRoomFor(1))
        return false;
    // The new step goes above the selected line. On the end line it is appended, and without a
    // selection it goes to the front.
    const int a = std::clamp(GetSelection(), 0, static_cast<int>(m_script->GetCount()));
    const std::vector<const CScrAnlStep*> steps = m_script->StepPointers();
    CScrAnlSelStep choose(ParentWindow(), m_variant, m_script->GetCount(), steps.data(), a);
    if (!choose.Run())
        return false;
    const auto* prototype =
        dynamic_cast<const CScrAnlStep*>(GetScriptVariableTable(m_variant).GetPrototype(choose.GetChosen()));
    if (!prototype)
        return false;
    std::unique_ptr<CScrAnlStep> step = prototype->Clone();
    // A block start comes with its end: both fit, or neither is inserted.
    if (!m_script->HasRoomFor(step->CreateEndStep() ? 2 : 1))
        return false;
    // The copy is edited before it enters the script, so a cancel simply drops it. The second true
    // marks it as new, which tells the recording editors that it is not in the collector yet.
    if (step->HasEditor() &&
        !step->EditInScript(ParentWindow(), true, m_script->GetCollector(), true, steps.data(), a))
        return false;
    // Made after the edit; the end step created for the room check was only a test and is already
    // gone.
    std::unique_ptr<CScrAnlStep> end = step->CreateEndStep();
    m_script->InsertAt(std::move(step), a);
    if (end)
        m_script->InsertAt(std::move(end), a + 1);
    // Selects the line below the new step. For a block start inserted at 3 the end is at 4 and
    // gets selected, so the next insert lands inside the block.
    RewriteFrom(a, a + 1);
    MarkModified();
    return true;
}

bool CScrAnlScriptSubedit::EditSelected() {
    const int s = GetSelection();
    CScrAnlStep* step = m_script ? m_script->StepAt(s) : nullptr;
    if (!step || !step->HasEditor())
        return false;
    // A false result means nothing was accepted, and neither the list nor the modified mark is
    // touched.
    if (!m_script->EditStep(s, ParentWindow(), m_editable != 0))
        return false;
    RewriteFrom(s, s);
    MarkModified();
    return true;
}

// Finds the end that closes the block opened at start, or -1. With starts at 0 and 1 and ends at 2
// and 3, a search from 0 counts depth 1 at step 1, drops to 0 at step 2 and returns 3. The
// decrement is evaluated for ends only.
int CScrAnlScriptSubedit::MatchingEnd(int start) const {
    int depth = 0;
    for (int i = start + 1; i < m_script->GetCount(); ++i) {
        const CScrAnlStep* step = m_script->StepAt(i);
        if (step->IsBlockStart())
            ++depth;
        else if (step->IsBlockEnd() && depth-- == 0)
            return i;
    }
    return -1;
}

// The mirror of MatchingEnd: it walks upwards, where ends open a nested level and starts close it.
int CScrAnlScriptSubedit::MatchingStart(int end) const {
    int depth = 0;
    for (int i = end - 1; i >= 0; --i) {
        const CScrAnlStep* step = m_script->StepAt(i);
        if (step->IsBlockEnd())
            ++depth;
        else if (step->IsBlockStart() && depth-- == 0)
            return i;
    }
    return -1;
}

bool CScrAnlScriptSubedit::DeleteSelected() {
    if (!m_editable || !m_script)
        return false;
    int s = GetSelection();
    const CScrAnlStep* step = m_script->StepAt(s);
    if (!step)
        return false;
    int first = s;
    if (step->IsBlockStart()) {
        // The end lies below the start, so removing it first leaves s valid. Without a matching
        // end only the start is removed.
        const int end = MatchingEnd(s);
        if (end >= 0)
            m_script->RemoveAt(end);
    } else if (step->IsBlockEnd()) {
        // Here the partner lies above, and its removal shifts the selected end up by one. With the
        // start at 2 and the end at 5, step 2 goes first, s becomes 4, and the list is rewritten
        // from 2.
        const int start = MatchingStart(s);
        if (start >= 0) {
            m_script->RemoveAt(start);
            first = start;
            --s;
        }
    }
    m_script->RemoveAt(s);
    RewriteFrom(first, s);
    MarkModified();
    return true;
}

bool CScrAnlScriptSubedit::ClearAll() {
    if (!m_editable || !m_script)
        return false;
    if (!AskUserYesNoId(kClearQuestion, ParentWindow() ? ParentWindow()->GetSafeHwnd() : nullptr).IsYes())
        return false;
    m_script->Clear();
    RewriteFrom(0, 0);
    MarkModified();
    return true;
}

bool CScrAnlScriptSubedit::DuplicateSelected() {
    if (!m_editable || !m_script)
        return false;
    const int s = GetSelection();
    const CScrAnlStep* step = m_script->StepAt(s);
    if (!step || step->IsBlockStart() || step->IsBlockEnd() || !m_script->HasRoomFor(1))
        return false;
    const std::vector<const CScrAnlStep*> steps = m_script->StepPointers();
    if (!step->CheckBlockBalance(steps.data(), s + 1))
        return false;
    std::unique_ptr<CScrAnlStep> copy = step->Clone();
    // The copy adds a use of its recording, so it is counted in the collector before it joins the
    // script.
    copy->RegisterRecording(m_script->GetCollector());
    m_script->InsertAt(std::move(copy), s);
    // The copy takes line s and pushes the original down; the selection stays on the original at s
    // + 1.
    RewriteFrom(s, s + 1);
    MarkModified();
    return true;
}

// Exchanges two neighbouring steps; b must be a + 1. The upper step is removed and put back at b:
// with a 2 and b 3, the lower step slides up to 2 and the moved one follows at 3. An ordinary step
// may cross a block's start or end and so enter or leave the block.
bool CScrAnlScriptSubedit::Swap(int a, int b) {
    CScrAnlStep* upper = m_script->StepAt(a);
    CScrAnlStep* lower = m_script->StepAt(b);
    if (!upper || !lower)
        return false;
    const bool upperBlock = upper->IsBlockStart() || upper->IsBlockEnd();
    const bool lowerBlock = lower->IsBlockStart() || lower->IsBlockEnd();
    // A block's start or end never crosses another block's start or end.
    if (upperBlock && lowerBlock)
        return false;
    // Taken out and put back through the list, so that the collector sees nothing change.
    std::unique_ptr<CScrAnlStep> moved = upper->Clone();
    // Registered before the original is removed, so the recording does not drop out of the
    // collector in between.
    moved->RegisterRecording(m_script->GetCollector());
    m_script->RemoveAt(a);
    m_script->InsertAt(std::move(moved), b);
    return true;
}

bool CScrAnlScriptSubedit::MoveUp() {
    const int s = GetSelection();
    // The end line has no step and cannot be moved. After a move the selection follows the step to
    // s - 1.
    if (!m_editable || !m_script || s <= 0 || !m_script->StepAt(s) || !Swap(s - 1, s))
        return false;
    RewriteFrom(s - 1, s - 1);
    MarkModified();
    return true;
}

bool CScrAnlScriptSubedit::MoveDown() {
    const int s = GetSelection();
    // For the last step there is nothing at s + 1, so it stays where it is.
    if (!m_editable || !m_script || s < 0 || !m_script->StepAt(s + 1) || !Swap(s, s + 1))
        return false;
    RewriteFrom(s, s + 1);
    MarkModified();
    return true;
}

HWND CScrAnlScriptSubedit::MessageParent() const {
    return ParentWindow() ? ParentWindow()->GetSafeHwnd() : nullptr;
}

bool CScrAnlScriptSubedit::ChooseImportFile(CFileSpec& file) const {
    const FileTypeRecord* shared = FindFileTypeRecord(kScriptFileRecord);
    if (!shared)
        return false;
    const CStr filter = GetScriptSampleFilter(GetScriptVariableTable(m_variant));
    // A copy is changed, so the shared record keeps its own title, label and mask for other users.
    FileTypeRecord record = *shared;
    record.title = CStr(kImportTitle);
    record.okLabel = CStr(kImportOkLabel);
    record.mask = filter;
    record.multiSelect = 0;
    record.mustExist = 1;
    CFileSubsystem* files = GetFileSubsystem();
    // The selector info is optional; without it the dialog starts with no folder set.
    CFileSelectorInfo* info = files ? &files->FindSelectorInfo(kScriptFileRecord) : nullptr;
    CFileSpec start;
    if (info)
        start.SetFolder(info->GetFolder());
    start.SetFileName(filter);
    CFileSelector selector(record, start.GetPath(), info, 0, CStr(), ParentWindow());
    selector.AddFileTypeByMask(filter);
    if (!selector.Run())
        return false;
    file = CFileSpec(selector.GetSelectedPath());
    return !file.IsNull();
}

// Returns the first step of the source that does not fit the recordings already in this script, or
// null. The source's steps are not compared with each other.
const CScrAnlStep* CScrAnlScriptSubedit::FindRecordingConflict(const CScrAnlScript& source) const {
    for (int i = 0; i < source.GetCount(); ++i) {
        const CScrAnlStep* step = source.StepAt(i);
        if (!step->IsRecordingCompatible(m_script->GetCollector()))
            return step;
    }
    return nullptr;
}

bool CScrAnlScriptSubedit::Import() {
    IScrScriptOpener* opener = GetScrScriptOpener();
    if (!m_editable || !m_script || !opener)
        return false;
    const int a = std::clamp(GetSelection(), 0, static_cast<int>(m_script->GetCount()));
    // Steps put inside an open block would end it early or leave it open twice.
    int nesting = 0;
    for (int i = 0; i < a; ++i) {
        const CScrAnlStep* step = m_script->StepAt(i);
        nesting += step->IsBlockStart() ? 1 : step->IsBlockEnd() ? -1 : 0;
    }
    if (nesting != 0) {
        PostUserMessageId(kImportInsideBlock, MessageParent());
        return false;
    }
    CFileSpec file;
    if (!ChooseImportFile(file))
        return false;
    // Held open while its steps are copied; closed when this returns, whatever happened.
    const std::unique_ptr<IScrOpenedScript> opened = opener->Open(m_variant, file);
    if (!opened)
        return false;
    const CScrAnlScript& source = opened->GetScript();
    // A test without steps adds nothing, and the list is not marked changed.
    if (source.GetCount() == 0)
        return false;
    // The conflict and room checks come before anything is copied or registered, so a refused
    // import leaves the script and the collector as they were.
    if (const CScrAnlStep* conflict = FindRecordingConflict(source)) {
        PostUserMessage(CStr(FormatFromResource(kImportRecordingConflict) % conflict->GetRecordingName()),
                        MessageParent());
        return false;
    }
    if (!m_script->HasRoomFor(source.GetCount())) {
        PostUserMessageId(kImportTooManySteps, MessageParent());
        return false;
    }
    // The script takes ownership of clones, since the source belongs to the opened file and is
    // released on return.
    std::vector<std::unique_ptr<CScrAnlStep>> copies;
    copies.reserve(source.GetCount());
    for (int i = 0; i < source.GetCount(); ++i)
        copies.push_back(source.StepAt(i)->Clone());
    for (const auto& copy : copies)
        copy->RegisterRecording(m_script->GetCollector());
    m_script->InsertAll(std::move(copies), a);
    // Leaves the first imported step selected.
    RewriteFrom(a, a);
    MarkModified();
    return true;
}

INT CScrAnlScriptSubedit::OnSelectionChanged(zEvent*) {
    UpdateButtons();
    return 0;
}

INT CScrAnlScriptSubedit::OnDoubleClick(zEvent*) {
    const int s = GetSelection();
    // A double click on the empty end line inserts a step, and on any other line it edits or views
    // the step. The state of the button decides, so a disabled or absent button blocks the double
    // click too.
    if (m_script && s == m_script->GetCount()) {
        if (m_insert && m_insert->IsEnabled())
            Insert();
    } else if (m_edit && m_edit->IsEnabled()) {
        EditSelected();
    }
    return 1;
}
