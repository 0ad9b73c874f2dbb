/*
 * Hands a request for a file dialog to the installed runner, or to the on-screen one when none is
 * installed. The installed runner is one pointer for the whole program, read again at each
 * request, so a change counts from the next dialog on. The scripted runner stands in for the user:
 * steps are queued first, and a run then plays them from the front against a state that the event
 * handlers read and change through a view. Steps left when a run closes stay for the next run.
 */
#include "platform/window/FileDialog.h"

#include "platform/window/FileDialogWindow.h"
#include "platform/window/HelpKeyFilter.h"
#include "platform/window/WndNative.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace NPlatform {

namespace {

bool IsLink(const std::u16string& path) {
    // Without this, the start position for a shorter path would wrap round to a huge number and
    // substr would throw.
    if (path.size() < 4)
        return false;
    std::u16string tail = path.substr(path.size() - 4);
    // Only A to Z are folded, whatever the locale: ".LNK" becomes ".lnk" and matches.
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; });
    return tail == u".lnk";
}

bool HoldsWildcard(const QString& name) {
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

class CScreenFileDialogRunner : public IFileDialogRunner {
public:
    SFileDialogResult Run(const SFileDialogOptions& options, HWND) override {
        CFileDialogWindow dialog(options);
        // Named so that it lives through exec; a temporary would be gone before the dialog opens.
        const CHelpKeyFilter help(dialog);
        SFileDialogResult result;
        if (dialog.exec() != QDialog::Accepted)
            return result;
        result.result = IDOK;
        for (const QString& file : dialog.SelectedFiles())
            result.paths.push_back(FromQString(file));
        // The dialog answers 0 when it offers no types; the result then says 1, its own default.
        result.typeIndex = std::max(1, dialog.GetTypeIndex());
        result.columns = dialog.VisibleColumns();
        return result;
    }
};

CScreenFileDialogRunner& ScreenRunner() {
    static CScreenFileDialogRunner runner;
    return runner;
}

// Answers a reference, so that installing a runner assigns through it.
IFileDialogRunner*& InstalledRunner() {
    static IFileDialogRunner* installed = nullptr;
    return installed;
}

} // namespace

// The item filter is not even called for a folder or a link, so it cannot count on seeing every
// entry.
bool FileDialogListsEntry(const SFileDialogOptions& options, const std::u16string& path, bool isFolder) {
    if (isFolder || IsLink(path) || !options.showFile)
        return true;
    return options.showFile(path);
}

SFileDialogResult RunFileDialog(const SFileDialogOptions& options, HWND parent) {
    IFileDialogRunner* runner = InstalledRunner();
    return runner ? runner->Run(options, parent) : ScreenRunner().Run(options, parent);
}

IFileDialogRunner* InstallFileDialogRunner(IFileDialogRunner* runner) {
    // Read before the assignment, which overwrites it. Installing A and then B answers nullptr and
    // then A, so scopes undone in reverse order end at the on-screen runner.
    IFileDialogRunner* previous = InstalledRunner();
    InstalledRunner() = runner;
    return previous;
}

namespace {

// Writes straight into the runner's state and calls no handler, so a folder or type set by a
// handler is not reported again. It holds a reference and must not outlive that state.
class CScriptedView : public IFileDialogView {
public:
    explicit CScriptedView(SScriptedDialogState& state) : m_state(state) {}

    std::u16string GetFileNameText() const override { return m_state.fileNameText; }
    void SetFileNameText(const std::u16string& text) override { m_state.fileNameText = text; }
    std::u16string GetFolder() const override { return m_state.folder; }
    void SetFolder(const std::u16string& folder) override { m_state.folder = folder; }
    int GetTypeIndex() const override { return m_state.typeIndex; }
    void SetTypeIndex(int index) override { m_state.typeIndex = index; }
    void MakeOkDefault() override { m_state.okDefault = true; }
    void HideFileNameBox() override { m_state.fileNameHidden = true; }

private:
    SScriptedDialogState& m_state;
};

void Report(const std::function<void(IFileDialogView&)>& handler, IFileDialogView& view) {
    if (handler)
        handler(view);
}

// A name with a wildcard, which the on-screen dialog applies as its filter; empty when none of
// the paths has one.
std::u16string TypedFilter(const std::vector<std::u16string>& paths) {
    for (const std::u16string& path : paths) {
        const std::u16string name = FromQString(QFileInfo(ToQString(path)).fileName());
        if (HoldsWildcard(ToQString(name)))
            return name;
    }
    return {};
}

// What the on-screen dialog refuses before any check: a missing file where one must exist.
bool DialogRefuses(const SFileDialogOptions& options, const std::vector<std::u16string>& paths) {
    if (!options.mustExist || options.mode == EFileDialogMode::Save)
        return false;
    // With no paths nothing is missing, so an empty choice goes on to the OK check.
    return std::any_of(paths.begin(), paths.end(),
                       [](const std::u16string& path) { return !QFileInfo::exists(ToQString(path)); });
}

void OfferFiles(const SFileDialogOptions& options, const std::u16string& folder) {
    if (!options.showFile)
        return;
    // The answer is dropped: the call is made for what showFile does when asked. Hidden files are
    // not offered, as the filter does not ask for them.
    for (const QFileInfo& entry : QDir(ToQString(folder)).entryInfoList(QDir::Files | QDir::System))
        options.showFile(FromQString(entry.absoluteFilePath()));
}

} // namespace

void CScriptedFileDialogRunner::Choose(std::vector<std::u16string> paths, int typeIndex) {
    m_steps.push_back({EStep::Choose, std::move(paths), typeIndex, {}});
}

void CScriptedFileDialogRunner::Cancel() {
    m_steps.push_back({EStep::Cancel, {}, 0, {}});
}

void CScriptedFileDialogRunner::ChangeType(int typeIndex) {
    m_steps.push_back({EStep::Type, {}, typeIndex, {}});
}

void CScriptedFileDialogRunner::EnterFolder(std::u16string folder) {
    m_steps.push_back({EStep::Folder, {}, 0, std::move(folder)});
}

void CScriptedFileDialogRunner::TypeName(std::u16string text) {
    m_steps.push_back({EStep::Name, {}, 0, std::move(text)});
}

void CScriptedFileDialogRunner::SelectItem() {
    m_steps.push_back({EStep::Select, {}, 0, {}});
}

void CScriptedFileDialogRunner::ListFolder() {
    m_steps.push_back({EStep::List, {}, 0, {}});
}

SFileDialogResult CScriptedFileDialogRunner::Run(const SFileDialogOptions& options, HWND) {
    // Recorded before any step, so a cancelled run shows in Runs() too.
    m_runs.push_back(options);
    m_state = {};
    m_state.fileNameText = options.fileName;
    m_state.folder = options.folder;
    m_state.typeIndex = options.types.empty() ? 0 : options.typeIndex;
    CScriptedView view(m_state);
    // The state is filled in by now, so the handlers see the opening values, and what they change
    // holds for the first step.
    Report(options.onTypeChange, view);
    Report(options.onFolderChange, view);
    SFileDialogResult result;
    while (!m_steps.empty()) {
        // Taken off the queue before it is played: a handler that runs another dialog through this
        // runner gets the steps after this one.
        SStep step = std::move(m_steps.front());
        m_steps.erase(m_steps.begin());
        switch (step.kind) {
        case EStep::Type:
            m_state.typeIndex = step.typeIndex;
            Report(options.onTypeChange, view);
            continue;
        case EStep::Folder:
            m_state.folder = step.text;
            Report(options.onFolderChange, view);
            continue;
        case EStep::Name:
            m_state.fileNameText = step.text;
            continue;
        case EStep::Select:
            Report(options.onSelectionChange, view);
            continue;
        case EStep::List:
            OfferFiles(options, m_state.folder);
            continue;
        case EStep::Cancel:
            return result;
        case EStep::Choose:
            // Looked at before the check for missing files, which would refuse a pattern as a file
            // that does not exist. If no step follows, the run ends as cancelled.
            if (std::u16string filter = TypedFilter(step.paths); !filter.empty()) {
                m_state.fileNameText = filter;
                m_state.filter = std::move(filter);
                continue;
            }
            // A missing file ends the run without okCheck being asked. After a refusal, a further
            // queued choice answers the next run, not this one.
            if (DialogRefuses(options, step.paths) || (options.okCheck && !options.okCheck(step.paths)))
                return result;
            result.result = IDOK;
            result.paths = std::move(step.paths);
            // Choose(paths, 2) answers 2 whatever is shown; Choose(paths) after ChangeType(3)
            // answers 3, unless a handler set another type.
            result.typeIndex = step.typeIndex ? step.typeIndex : m_state.typeIndex;
            result.columns = options.columns;
            return result;
        }
    }
    // Out of steps, the run closes with the untouched result, IDCANCEL and no paths, rather than
    // waiting for input.
    return result;
}

} // namespace NPlatform
