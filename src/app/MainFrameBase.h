#pragma once
// The program's one top-level window, an MDI frame in which every editor, instrument window and
// report opens, and its command hub. Menu commands are published on the frame's menu (a zMenu)
// as command events, menu openings as menu-update events; the frame's window messages of the
// user and registered ranges, and WM_CLOSE, are published as message events on the frame's own
// event server. Whoever serves a command subscribes to it; the newest matching subscription runs
// first and the first handler that answers non-zero ends the dispatch.
//
// The frame also keeps the lists of open document windows and of auxiliary windows (report
// frames), grays the commands that have nothing to work on, keeps its placement in the INI file,
// and hands the in-process instrument link its posted messages.
#include "app/DocumentWindow.h"
#include "app/WindowPlacementRecord.h"
#include "app/zMenu.h"
#include "core/storage/FileSpec.h"
#include "core/text/Str.h"
#include "forms/views/EventServer.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/PictureSurface.h"

#include <exception>
#include <functional>
#include <initializer_list>
#include <list>
#include <map>
#include <memory>
#include <vector>

class CMDIChildWnd;
class CMainFrameContainerShell;
class CMainFrameFileMenu;
class IFileSubsystemMenu;

class CMainFrameBase : public CMDIFrameWnd, public CEventServer {
public:
    // Makes the window the application hook asks for (the frame then shows it as an MDI child).
    using TApplicationHook = std::function<CWnd*(CMainFrameBase& frame, int arg)>;

    // Window messages 1334 to 1344 start the units of start-up list (message - 1334).
    static constexpr UINT kStartUnitsMessage = 1334;
    static constexpr UINT kLastStartUnitsMessage = 1344;
    // The frame's own commands.
    static constexpr UINT kCloseAllCommand = 1004;
    static constexpr UINT kCloseAuxiliaryCommand = 1019;
    static constexpr UINT kShowErrorLogCommand = 1091;
    static constexpr UINT kExitCommand = 57665;
    // The help links, the About box and the user tools.
    static constexpr UINT kWebAddressCommand = 1298;
    static constexpr UINT kWebSiteCommand = 1301;
    static constexpr UINT kManualCommand = 1303;
    static constexpr UINT kVideosCommand = 1304;
    static constexpr UINT kFirstToolCommand = 1400;
    static constexpr UINT kAboutCommand = 0xE140;
    static constexpr UINT kHelpFileCommand = 0xE146;
    static constexpr UINT kLibraryManagerCommand = 1101;
    // The numbered entries of the Window menu and the entry for the rest.
    static constexpr UINT kFirstWindowCommand = 65280;
    static constexpr UINT kMoreWindowsCommand = 65289;
    static constexpr int kWindowMenuEntries = 9;
    static constexpr int kWindowMenuFixedItems = 3;
    // "CommTimeout" of section "private" in seconds, when the key is absent.
    static constexpr int kDefaultCommTimeoutSeconds = 10;

    CMainFrameBase(UINT iconId, TApplicationHook hook);
    ~CMainFrameBase() override;

    // The program's main frame, when the main window is one.
    static CMainFrameBase* GetMainFrame();
    // Set once the frame agreed to close; no command is published from then on.
    static bool IsClosing();

    // Creates the window, hidden, with the title; FALSE when it cannot be made.
    BOOL LoadFrame(DWORD style, const CStr& title);
    UINT GetIconId() const { return m_iconId; }
    // The hub: the frame shows it as its menu and publishes its commands on it.
    void SetHubMenu(zMenu* menu);
    zMenu* GetHubMenu() const { return m_menu; }
    // The file subsystem's way to the menu: its commands, check marks, graying and password.
    IFileSubsystemMenu& GetFileSubsystemMenu();

    // A message, or the messages first to last (last 0 for first alone), on the frame's server.
    template <class Owner>
    void SubscribeMessage(Owner* owner, INT (Owner::*member)(zEvent*), DWORD first, DWORD last) {
        Subscribe(owner, member, MENU_EVENT_MESSAGE, first, last);
    }

    // Document windows: each at most once, in the order registered; not owned.
    void RegisterDocumentWindow(CDocumentWindow* window);
    void UnregisterDocumentWindow(CDocumentWindow* window);
    CDocumentWindow* FindDocumentWindow(const CFileSpec& spec) const;
    bool IsDocumentOpen(const CFileSpec& spec) const;
    // The listed window that holds the active MDI child (its top window unless asIs); null when
    // none does, or when type is not 0 and the document is of another type.
    CDocumentWindow* GetActiveDocumentWindow(WORD type, bool asIs) const;
    const std::vector<CDocumentWindow*>& GetDocumentWindows() const { return m_documentWindows; }

    // Auxiliary windows (report frames); not owned.
    void AddAuxiliaryWindow(CWnd* window);
    void RemoveAuxiliaryWindow(CWnd* window);
    const std::vector<CWnd*>& GetAuxiliaryWindows() const { return m_auxiliaryWindows; }

    // Commands grayed with the document commands in the restricted mode; a list ends at an
    // identifier below 1.
    void AddFileSubsystemCommands(std::initializer_list<UINT> ids);
    const std::vector<UINT>& GetFileSubsystemCommands() const { return m_fileSubsystemCommands; }
    void SetWebAddress(const CStr& address) { m_webAddress = address; }
    const CStr& GetWebAddress() const { return m_webAddress; }

    // What the start of a start-up list's units runs; a list without one is not started.
    void SetUnitStartCallback(int list, std::function<void()> callback);
    // Asked before the frame closes (the units may be busy); false keeps the program open.
    void SetUnitCloseCheck(std::function<bool()> check) { m_unitCloseCheck = std::move(check); }
    // Where an exception that a handler lets escape goes (the application's loop ends then);
    // without one it travels on.
    void SetExceptionHandler(std::function<void(std::exception_ptr)> handler);
    // Called once the window is gone.
    void SetDestroyHandler(std::function<void()> handler);

    // Completes the frame once the file subsystem exists; true when ready.
    virtual bool InitFrame();
    // Enables or grays the commands that depend on the restricted mode.
    virtual void UpdateDocumentCommands();
    // Runs the application hook and shows the window it makes as an MDI child; 1.
    virtual int RunApplicationHook(int arg);
    // Asks every document window to close, the last registered first; one that refuses is
    // activated and the others are still asked. Whether all agreed.
    virtual bool CloseAllDocumentWindows(int arg);

    // The file commands' states on a menu-update pass.
    void UpdateFileMenu(bool restricted);
    // Gives the frame its placement from "MainWinPos" of the INI file and shows it.
    void RestorePlacement(const CFileSpec& iniFile);
    const CWindowPlacementRecord& GetPlacementRecord() const { return m_placement; }

    // The files next to the program: the help file (the program file with the name of string
    // 1020), the manual, the video page and the user tools list lie in its folder.
    static CFileSpec GetHelpFileSpec();
    // Builds the user tools from "menu.txt" into the Tools menu (the menu's last popup) and
    // subscribes their commands. Nothing changes when the file cannot be read.
    void LoadUserMenu();
    const std::vector<CFileSpec>& GetUserTools() const { return m_userTools; }
    // Rebuilds the open windows at the end of the Window menu.
    void RebuildWindowMenu();
    const std::list<CMDIChildWnd*>& GetWindowMenuOrder() const { return m_windowMenuOrder; }
    // Paints the MDI client's background into a surface of its size.
    void PaintMdiBackground(NPlatform::CPictureSurface& surface) const;
    // Loads "Bkgnd.png" and the centre emblem from the program folder.
    void LoadBackgroundPictures();

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    // The frame's commands on the hub and its unit-start messages on its own server.
    virtual void RegisterCommands();

    INT OnCloseAll(zEvent* event);
    INT OnCloseAuxiliaryWindows(zEvent* event);
    INT OnShowErrorLog(zEvent* event);
    INT OnStartUnits(zEvent* event);
    INT OnHelpFile(zEvent* event);
    INT OnOpenManual(zEvent* event);
    INT OnOpenVideos(zEvent* event);
    INT OnOpenWebSite(zEvent* event);
    INT OnOpenWebAddress(zEvent* event);
    INT OnToolCommand(zEvent* event);
    INT OnAbout(zEvent* event);
    INT OnLibraryManager(zEvent* event);

private:
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam);
    // The user and registered messages: published, or handed to the in-process link.
    void PublishWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    void OnInitMenu();
    void OnInitMenuPopup();
    // The menu states after every update pass.
    void GrayCommandsWithoutHandler();
    // The close sequence; false while something refuses.
    bool OnClose();
    void SetCommandEnabled(UINT id, bool enabled);
    // The Window menu's entries: activates a listed window, or runs the windows dialog.
    void OnWindowMenuCommand(UINT id);
    CMenu* FindWindowPopup() const;
    // Opens a file or a web address through the desktop; a failure is reported with message
    // 1402 (files) or 1953 (web addresses).
    void OpenFileTarget(const CFileSpec& file) const;
    void OpenWebTarget(const CStr& address) const;

    NPlatform::CPictureImage m_backgroundPicture;
    NPlatform::CPictureImage m_centrePicture;
    bool m_backgroundLoaded = false;
    bool m_centreLoaded = false;
    zMenu* m_menu = nullptr;
    std::unique_ptr<CMainFrameFileMenu> m_fileMenu;
    // Lets the editor containers join the document list.
    std::unique_ptr<CMainFrameContainerShell> m_containerShell;
    std::vector<CDocumentWindow*> m_documentWindows;
    std::vector<CWnd*> m_auxiliaryWindows;
    std::vector<UINT> m_fileSubsystemCommands;
    std::list<CMDIChildWnd*> m_windowMenuOrder;
    std::vector<CFileSpec> m_userTools;
    CWindowPlacementRecord m_placement;
    CStr m_webAddress;
    UINT m_iconId;
    TApplicationHook m_hook;
    std::map<int, std::function<void()>> m_unitStarts;
    std::function<bool()> m_unitCloseCheck;
    std::function<void(std::exception_ptr)> m_exceptionHandler;
    std::function<void()> m_destroyHandler;
};
