// The main frame's links to what lies outside the program: the help page and the manual, shown
// in the program's own help window, the video page next to the program, the maker's web site and
// the product page, the user tools of "menu.txt"; and the About box and the library manager.
#include "app/MainFrameBase.h"
#include "app/ProgramFile.h"
#include "app/shell/AboutDlg.h"
#include "app/shell/LibraryManagerDlg.h"
#include "core/runtime/UserMessage.h"
#include "platform/runtime/DeleteLater.h"
#include "platform/runtime/RegularFile.h"
#include "platform/runtime/ShellOpen.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/HelpWindow.h"
#include "platform/window/WaitCursor.h"

#include <boost/format.hpp>

#include <filesystem>
#include <istream>
#include <memory>
#include <string>

namespace {

constexpr UINT kIdsHelpFile = 1020;
constexpr UINT kIdsFileNotOpened = 1402;
constexpr UINT kIdsNoTools = 1405;
constexpr UINT kIdsAddressNotOpened = 1953;
constexpr UINT kIdsHelpPageNotShown = 1954;
constexpr UINT kIdsToolsMissing = 1955;
constexpr const WCHAR* kMakerWebSite = u"https://www.example.com/";
constexpr const WCHAR* kUserMenuFile = u"menu.txt";
// Longer lines end the reading of "menu.txt".
constexpr std::size_t kMaxUserMenuLine = 4094;

CStr DisplayPath(const CFileSpec& spec) {
    return CStr(NPlatform::Utf8ToUtf16(spec.GetLocalPath()));
}

CFileSpec FileNextToProgram(const WCHAR* subfolder, const WCHAR* fileName) {
    CFileSpec spec = CMainFrameBase::GetHelpFileSpec();
    CStr folder = spec.GetFolder();
    if (subfolder)
        folder += CStr(CStr(subfolder), u"/");
    spec.SetFolder(folder);
    spec.SetFileName(CStr(fileName));
    return spec;
}

// The line as the user wrote it: UTF-8 where it is that, else the Windows code page the file
// came from.
CStr DecodeLine(const std::string& line) {
    const std::u16string utf16 = NPlatform::Utf8ToUtf16(line);
    const bool replaced =
        utf16.find(u'\uFFFD') != std::u16string::npos && line.find("\xEF\xBF\xBD") == std::string::npos;
    return CStr(replaced ? NPlatform::Cp1252ToUtf16(line) : utf16);
}

bool IsBlankOnly(const CStr& line) {
    CStr trimmed = line;
    return !line.IsEmpty() && trimmed.Trim().IsEmpty();
}

// A tool's program. A path that starts with "/" is the program's own, taken as written. Any
// other path is relative to the folder of "menu.txt": a bare name (or one with a backslash only
// at its start) lies in that folder, anything else in the subfolder before its last separator.
CFileSpec ToolProgram(const CFileSpec& menuFile, const CStr& path) {
    const std::u16string& text = path.Value();
    if (!text.empty() && text.front() == u'/')
        return CFileSpec(path);
    const std::size_t last = text.find_last_of(u"\\/");
    CStr folder = menuFile.GetFolder();
    std::u16string name = text;
    if (last != std::u16string::npos) {
        name = text.substr(last + 1);
        if (last > 0) {
            folder += CStr(text.substr(0, last));
            folder += CStr(u"/");
        }
    }
    CFileSpec program;
    program.SetFolder(folder);
    program.SetFileName(CStr(name));
    return program;
}

// Programs often have no extension, which the file layer's own check takes for no file.
bool IsProgramFile(const CFileSpec& program) {
    std::error_code error;
    return std::filesystem::is_regular_file(program.GetLocalPath(), error);
}

} // namespace

CFileSpec CMainFrameBase::GetHelpFileSpec() {
    CFileSpec spec = GetProgramFileSpec();
    spec.SetFileName(CStr(kIdsHelpFile));
    return spec;
}

CFileSpec CMainFrameBase::GetHelpPageSpec() {
    const CFileSpec spec = GetHelpFileSpec();
    if (spec.FileExists())
        return spec;
    // The build installs the help page beside the executable; a program folder named by
    // HGPORO_HOME holds none of its own.
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return spec;
    CFileSpec installed(CStr(NPlatform::Utf8ToUtf16((exe.parent_path() / "x").string())));
    installed.SetFileName(CStr(kIdsHelpFile));
    return installed.FileExists() ? installed : spec;
}

CFileSpec CMainFrameBase::GetManualPageSpec() {
    const CFileSpec manual = FileNextToProgram(u"manual", u"index.htm");
    return manual.FileExists() ? manual : GetHelpPageSpec();
}

bool CMainFrameBase::HasVideoPage() {
    return FileNextToProgram(u"video", u"videos.html").FileExists();
}

void CMainFrameBase::ShowHelpPage(const CFileSpec& page) {
    if (!m_helpWindow)
        m_helpWindow = std::make_unique<NPlatform::CHelpWindow>(this);
    bool shown = false;
    {
        NPlatform::CWaitCursor wait;
        shown = m_helpWindow->ShowPage(page.GetLocalPath());
    }
    if (!shown)
        PostUserMessage(CStr(FormatFromResource(kIdsHelpPageNotShown) % DisplayPath(page)));
}

void CMainFrameBase::OpenFileTarget(const CFileSpec& file) const {
    int result = 0;
    {
        NPlatform::CWaitCursor wait;
        result = NPlatform::ShellOpenFile(file.GetLocalPath());
    }
    if (result <= 32)
        PostUserMessage(CStr(FormatFromResource(kIdsFileNotOpened) % DisplayPath(file) % result));
}

void CMainFrameBase::OpenWebTarget(const CStr& address) const {
    int result = 0;
    {
        NPlatform::CWaitCursor wait;
        result = NPlatform::ShellOpenUrl(NPlatform::Utf16ToUtf8(address.Value()));
    }
    if (result <= 32)
        PostUserMessage(CStr(FormatFromResource(kIdsAddressNotOpened) % address % result));
}

// The help shows in the program's own window: a desktop without a browser still has it.
INT CMainFrameBase::OnHelpFile(zEvent* /*event*/) {
    ShowHelpPage(GetHelpPageSpec());
    return 1;
}

INT CMainFrameBase::OnOpenManual(zEvent* /*event*/) {
    ShowHelpPage(GetManualPageSpec());
    return 1;
}

// No video page ships with the program: the command is grayed unless one was put next to the
// program, which may hold what only a browser plays.
INT CMainFrameBase::OnOpenVideos(zEvent* /*event*/) {
    if (HasVideoPage())
        OpenFileTarget(FileNextToProgram(u"video", u"videos.html"));
    return 1;
}

INT CMainFrameBase::OnOpenWebSite(zEvent* /*event*/) {
    OpenWebTarget(CStr(kMakerWebSite));
    return 1;
}

INT CMainFrameBase::OnOpenWebAddress(zEvent* /*event*/) {
    if (!m_webAddress.IsEmpty())
        OpenWebTarget(m_webAddress);
    return 1;
}

INT CMainFrameBase::OnToolCommand(zEvent* event) {
    const std::size_t index = event->id - kFirstToolCommand;
    if (event->id >= kFirstToolCommand && index < m_userTools.size())
        OpenFileTarget(m_userTools[index]);
    return 1;
}

INT CMainFrameBase::OnAbout(zEvent* /*event*/) {
    CAboutDlg dialog(AfxGetMainWnd());
    dialog.DoModal();
    return 1;
}

INT CMainFrameBase::OnLibraryManager(zEvent* /*event*/) {
    // The file dialogs of this system keep no shell libraries: the table is empty.
    CLibraryManagerDlg dialog(AfxGetMainWnd(), TLibraryTable());
    dialog.RunModal();
    return 1;
}

void CMainFrameBase::LoadUserMenu() {
    m_userTools.clear();
    const int count = m_menu ? m_menu->GetMenuItemCount() : 0;
    CMenu* tools = count > 0 ? m_menu->GetSubMenu(count - 1) : nullptr;
    if (!tools)
        return;
    AddUserTools(*tools);
    if (tools->GetMenuItemCount() == 0)
        tools->AppendMenu(MF_STRING | MF_GRAYED, 0, CStr(kIdsNoTools).Value().c_str());
    m_menu->Subscribe(this, &CMainFrameBase::OnToolCommand, kFirstToolCommand,
                      kFirstToolCommand + static_cast<DWORD>(m_userTools.size()));
}

// The tools of "menu.txt" go first; a separator parts them from the library manager when its
// entry follows.
void CMainFrameBase::AddUserTools(CMenu& tools) {
    const CFileSpec menuFile = FileNextToProgram(nullptr, kUserMenuFile);
    int openError = 0;
    const std::unique_ptr<std::iostream> in =
        NPlatform::OpenRegularFile(menuFile.GetLocalPath(), false, openError);
    if (!in)
        return;
    const int fixedItems = tools.GetMenuItemCount();
    const auto insertAt = [&tools, fixedItems] {
        return static_cast<UINT>(tools.GetMenuItemCount() - fixedItems);
    };
    CMenu* submenu = nullptr;
    // "label: path" of each listed program that is not there, told once after the reading.
    CStr missing;
    std::string raw;
    while (std::getline(*in, raw)) {
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        if (raw.size() > kMaxUserMenuLine)
            break;
        const CStr line = DecodeLine(raw);
        if (line.IsEmpty() || line.Value().front() == u'#')
            continue;
        if (IsBlankOnly(line)) {
            submenu = nullptr;
            continue;
        }
        const std::size_t comma = line.Value().find(u',');
        if (comma == std::u16string::npos) {
            CStr label = line;
            label.Trim();
            CMenu popup;
            popup.CreatePopupMenu();
            const HMENU handle = popup.GetSafeHmenu();
            tools.InsertMenu(insertAt(), MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(handle),
                             label.Value().c_str());
            // The Tools menu owns it now.
            popup.Detach();
            submenu = CMenu::FromHandle(handle);
            continue;
        }
        CStr label(line.Value().substr(0, comma));
        CStr path(line.Value().substr(comma + 1));
        label.Trim();
        path.Trim();
        const CFileSpec program = ToolProgram(menuFile, path);
        if (!IsProgramFile(program)) {
            missing += u'\n';
            missing += label;
            missing += CStr(u": ");
            missing += DisplayPath(program);
            continue;
        }
        const UINT id = kFirstToolCommand + static_cast<UINT>(m_userTools.size());
        m_userTools.push_back(program);
        if (submenu)
            submenu->AppendMenu(MF_STRING, id, label.Value().c_str());
        else
            tools.InsertMenu(insertAt(), MF_BYPOSITION | MF_STRING, id, label.Value().c_str());
    }
    if (fixedItems > 0 && tools.GetMenuItemCount() > fixedItems)
        tools.InsertMenu(insertAt(), MF_BYPOSITION | MF_SEPARATOR);
    if (missing.IsEmpty())
        return;
    // Told once the main window shows, not in front of a program that has not appeared yet.
    const CStr text(FormatFromResource(kIdsToolsMissing) % DisplayPath(menuFile) % missing);
    NPlatform::RunLater([text] { PostUserMessage(text); });
}
