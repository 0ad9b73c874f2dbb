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
#include "app/ReportServices.h"
#include "app/WindowPlacementRecord.h"
#include "app/zMenu.h"
#include "core/storage/FAttrGroup.h"
#include "core/storage/FileSpec.h"
#include "core/text/Str.h"
#include "forms/views/EventServer.h"
#include "platform/window/HelpWindow.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/PictureSurface.h"

#include <exception>
#include <functional>
#include <initializer_list>
#include <list>
#include <map>
#include <memory>
#include <vector>

class CContainer;
class CCoordSubset;
class CFileSelector;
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

    // --- the registry of document kinds ---
    // A batch exporter of the report system: the files to export, the destination and options
    // shared by every exporter of one export; false stops the export.
    using TBatchExporter = IReportServices::TBatchExporter;
    // The kinds whose registrations list document types only, never a sample kind.
    static constexpr WORD kServiceTestKind = 1050;
    static constexpr WORD kServiceTestKindAlt = 1620;

    // A file type the generic file commands handle. The first registration subscribes New, the
    // method wizard, Open and List Files; a mask already listed under the kind keeps its type.
    void RegisterDocumentType(WORD kind, WORD type, const CStr& mask, BYTE sampleFile);
    // The first registration subscribes Report; the flags join the union.
    void RegisterReportFlags(WORD kind, DWORD flags);
    // The report system's batch exporter of that number under an application code; subscribes
    // Export. Nothing is stored when the report system gives no exporter.
    void RegisterExporter(DWORD key, int number);
    void RegisterExporter(DWORD key, TBatchExporter exporter);

    DWORD GetReportFlags(WORD kind) const;
    DWORD GetReportFlagsUnion() const { return m_reportFlagsUnion; }
    bool IsSampleFilePath(const CFileSpec& spec) const;
    // The first registered type with the extension that the document (when given) is or holds.
    WORD FindDocumentTypeForPath(const CStr& extension, bool* found, const CCoordSubset* document) const;
    // The category of the application-name row that names the program which wrote the file; 0
    // when the file names none or an unknown one.
    DWORD GetFileApplicationCode(const CFileSpec& spec) const;
    void AddDocumentTypesToSelector(CFileSelector* selector) const;
    void AddSaveAsTypes(const CCoordSubset& document, CFileSelector* selector) const;
    // The descriptor keys AddSaveAsTypes offers, ascending.
    std::vector<int> GetSaveAsTypeKeys(const CCoordSubset& document) const;
    // The registered mask of a type; empty when the type is not registered.
    CStr GetDocumentTypeMask(WORD type) const;
    const TBatchExporter* FindExporter(DWORD key) const;
    const std::map<DWORD, TBatchExporter>& GetExporters() const { return m_exporters; }
    const std::map<WORD, std::map<CStr, WORD>>& GetSampleKinds() const { return m_sampleKinds; }

    // The document type for a new file of the spec's extension; ok tells whether one was chosen.
    // With several sample kinds the operator picks one (the caption flag titles the dialog).
    virtual WORD ChooseSampleKind(const CFileSpec& spec, bool caption, bool& ok);
    virtual WORD ChooseSampleKindForNew(bool& ok);
    virtual WORD ChooseSampleKindForDefaults(bool& ok);

    // Attributes of new documents whose file does not exist yet, for the catalogue.
    void AddPendingFileAttributes(const CStr& path, const CFAttrGroup& attributes);
    CStr GetPendingFileAttribute(const CStr& path, WORD id) const;
    void RemovePendingFileAttributes(const CStr& path);
    bool HasPendingFileAttributes(const CStr& path) const { return m_pendingAttributes.contains(path); }

    // A sample file was written: the default sample of a kind that lives in that file takes up
    // the identifier sequence it now holds and writes itself. Its own write is not answered.
    void OnSampleFileWritten(const CFileSpec& spec);

    // The name of a file status number for the list reports; empty for numbers without one.
    static CStr GetFileStatusName(int status);

    // --- the document file commands ---
    // 1 when a new sample was made.
    int OnNewSample();
    // A new untitled document of the type in its own window; null (and no file left behind) when
    // it cannot be made.
    CContainer* NewDocument(WORD type);
    int OnOpen();
    // Opens one chosen path of Open; proposed tells that it is the proposed new sample name.
    void OpenPath(const CFileSpec& spec, bool proposed);
    // Save and Close of the active document window; 0 when none is active, so that an older
    // subscription of the same command may act.
    int OnSave();
    int OnCloseDocument();
    int OnSaveAll();
    int OnSaveAs();
    int OnEditDefaultSample();
    // The chosen files, grouped by the program that wrote them, go to that program's batch
    // exporter, lowest code first; an exporter that answers false stops the rest.
    int OnExport();
    // The destination and options all exporters of one export share start as the screen with one
    // copy and the captions, settings and settings detail.
    void ExportFiles(const std::vector<CFileSpec>& files);
    // The chosen files go to the report system's list runner with the destination chosen in the
    // selector, proposed as "LIST.LST".
    int OnListFiles();
    // Each chosen sample file sends its report; the selector offers the union of the report
    // flags and lists every file whatever its status.
    int OnReportSamples();
    // Each chosen report file opens in a report frame.
    int OnOpenReports();
    // Reads the report file and opens it in a report frame; false (the user told) when it could not
    // be read or no report system is there.
    bool OpenReportFile(const CFileSpec& file);
    // A container that must be saved under a new name; true when it was.
    bool SaveWindowAs(CContainer* window, bool replace);
    // 0 not saved, 1 saved to its own file, 2 saved under a new name, 3 saved by the document.
    int SaveDocumentAs(CContainer* window, bool replace);
    // The Save As question; the null spec when cancelled.
    CFileSpec ChooseSaveAsFile(CCoordSubset& document);
    // Opens the file as a document of the type in a new window at the old window's place.
    CCoordSubset* ReplaceDocumentWindow(CContainer* old, WORD type, const CFileSpec& file);
    // The editor container behind a listed document window; null for other windows.
    CContainer* GetContainerOf(CDocumentWindow* window) const;

    // What the start of a start-up list's units runs; a list without one is not started.
    void SetUnitStartCallback(int list, std::function<void()> callback);
    // Asked before the frame closes (the units may be busy); false keeps the program open.
    void SetUnitCloseCheck(std::function<bool()> check) { m_unitCloseCheck = std::move(check); }
    // Run once the frame has agreed to close, before the settings are written: a dialog still open
    // whose choices apply at once ends as its Cancel ends it, so the settings keep what it found.
    void SetOpenChoicesCancel(std::function<void()> cancel) { m_cancelOpenChoices = std::move(cancel); }
    // Closes as File > Exit does, but asks nothing: neither the units nor the document windows are
    // asked. The settings and the placement are written; the document windows go with the frame,
    // as at the program's end, their unsaved changes not written over their files.
    void CloseWithoutQuestions();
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
    // The help page Help > Help Topics opens: the program folder's, else the one installed beside
    // the executable.
    static CFileSpec GetHelpPageSpec();
    // The page Help > Manual and F1 show: the manual's index when a manual lies next to the
    // program, else the help page.
    static CFileSpec GetManualPageSpec();
    // Whether a video page lies next to the program: Help > Videos is grayed without one.
    static bool HasVideoPage();
    // The program's help window, once a help command has shown a page (null before).
    const NPlatform::CHelpWindow* GetHelpWindow() const { return m_helpWindow.get(); }
    // Builds the user tools from "menu.txt" into the Tools menu (the menu's last popup) and
    // subscribes their commands. Nothing changes when the file cannot be read.
    void LoadUserMenu();
    void AddUserTools(CMenu& tools);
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
    INT OnNewSampleCommand(zEvent* event);
    INT OnOpenCommand(zEvent* event);
    INT OnMethodWizardCommand(zEvent* event);
    INT OnSaveCommand(zEvent* event);
    INT OnSaveAllCommand(zEvent* event);
    INT OnSaveAsCommand(zEvent* event);
    INT OnCloseDocumentCommand(zEvent* event);
    INT OnEditDefaultSampleCommand(zEvent* event);
    INT OnExportCommand(zEvent* event);
    INT OnListFilesCommand(zEvent* event);
    INT OnReportSamplesCommand(zEvent* event);
    INT OnOpenReportsCommand(zEvent* event);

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
    // Save As is offered for a document that is or holds a registered type.
    bool CanSaveActiveDocumentAs() const;
    // The document commands that wait for a registered kind or an active document.
    void UpdateRegistryCommands();
    // Subscribes the registry's commands whose handlers exist.
    void SubscribeRegistryCommand(UINT id);
    // Opens the document's editor window, taking the document over; null (document deleted) when
    // no window opens.
    // A read-only window holds its document for reading only (hub status 3) and never writes it.
    CContainer* OpenDocumentWindow(std::unique_ptr<CCoordSubset> document, bool readOnly = false);
    // The proposed name of a new sample in the folder, from the type's default sample; taken, where
    // given, says which names the folder holds in place of a look at each file.
    CFileSpec ProposeSampleFile(WORD type, const CStr& folder,
                                const std::function<bool(const CStr& fileName)>& taken) const;
    // The steps of ReplaceDocumentWindow while the frame does not paint.
    CContainer* OpenReplacement(CContainer* old, WORD type, const CFileSpec& file, CCoordSubset*& raw);
    // After a file opened: an older model's code is renamed, and a file of a foreign model is
    // reported on an installation that cannot measure it.
    // The renaming of an older model's files is skipped for a file that must not be written.
    void CheckApplicationAttribute(const CFileSpec& spec, const CStr& fileModel, bool writable);
    // Where File > Export writes: the export folder of the settings, else the sample folder.
    CFileSpec ExportFolder() const;
    // Open of an existing file gave no document and told nothing: why, once.
    void TellWhyNotOpened(const CFileSpec& spec);
    // Save As's write of the document to the file; a failure is told once, with its own reason
    // where the write gave one.
    bool WriteDocumentTo(CCoordSubset& document, const CFileSpec& file);
    // The kinds that list a mask with the spec's extension, ascending.
    std::vector<WORD> FindCandidateKinds(const CFileSpec& spec) const;
    // The Window menu's entries: activates a listed window, or runs the windows dialog.
    void OnWindowMenuCommand(UINT id);
    CMenu* FindWindowPopup() const;
    // Opens a file or a web address through the desktop; a failure is reported with message
    // 1402 (files) or 1953 (web addresses).
    void OpenFileTarget(const CFileSpec& file) const;
    void OpenWebTarget(const CStr& address) const;
    // Shows a page in the program's help window; a page that cannot be read is reported with
    // message 1954.
    void ShowHelpPage(const CFileSpec& page);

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
    struct SDocumentType {
        BYTE sampleFile = 0;
        CStr mask;
    };
    std::map<WORD, SDocumentType> m_documentTypes;
    std::map<WORD, std::map<CStr, WORD>> m_sampleKinds;
    std::map<WORD, DWORD> m_reportFlags;
    DWORD m_reportFlagsUnion = 0;
    std::map<DWORD, TBatchExporter> m_exporters;
    std::map<CStr, CFAttrGroup> m_pendingAttributes;
    // Set while a default sample writes itself after a written sample.
    bool m_inWrittenSample = false;
    // Registry commands subscribed so far (each once).
    std::vector<UINT> m_registryCommands;
    std::list<CMDIChildWnd*> m_windowMenuOrder;
    std::vector<CFileSpec> m_userTools;
    std::unique_ptr<NPlatform::CHelpWindow> m_helpWindow;
    CWindowPlacementRecord m_placement;
    CStr m_webAddress;
    UINT m_iconId;
    TApplicationHook m_hook;
    std::map<int, std::function<void()>> m_unitStarts;
    std::function<bool()> m_unitCloseCheck;
    std::function<void()> m_cancelOpenChoices;
    bool m_closeWithoutQuestions = false;
    std::function<void(std::exception_ptr)> m_exceptionHandler;
    std::function<void()> m_destroyHandler;
};
