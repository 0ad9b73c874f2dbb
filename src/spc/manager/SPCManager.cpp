/*
 * Ties the SPC variable list to its file and to the menu. The manager owns the list and the data
 * maker, subscribes to the menu in Start, and turns commands into an edit of the list or a new
 * report. The list is written when the manager is built with both parts, after a confirmed edit
 * and on destruction. Reports work on a clone of the list but share the maker through a bare
 * pointer, so the manager has to outlive them.
 */
#include "spc/manager/SPCManager.h"

#include "app/zMenu.h"
#include "core/catalogue/FileManager.h"
#include "core/catalogue/FileSubsystem.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/SubsetFile.h"
#include "platform/window/Wnd.h"
#include "spc/control/SPCControl.h"
#include "spc/history/T3SPCPSDHistory.h"
#include "spc/regression/SPCRegression.h"
#include "spc/values/T3SPCData.h"
#include "spc/variables/SPCVarList.h"
#include "spc/variables/SPCWriteFailure.h"

namespace {

constexpr int kControlChartKind = 0;
constexpr int kRegressionKind = 1;

// Written and committed: a list only written would reach the disk when the file is closed, and a
// program that ends abnormally would lose the user's choice.
bool WriteList(CBaseSPCVarList& list) {
    if (!list.WriteToFile(CFileSpec::NullSpec()))
        return false;
    // A list left without a file after writing counts as not saved.
    CSubsetFile* file = list.GetSubsetFile();
    return file && file->Commit();
}

constexpr UINT kIdsListNotSaved = 19832;

// The user confirmed a choice that did not reach the disk: that is said, with the cause.
void ReportFailedWrite(CBaseSPCVarList& list) {
    // An unbound list describes its own file error. A bound one failed while writing or
    // committing, and gets the message about the unsaved list.
    if (!list.IsBound()) {
        list.ReportFileError();
        return;
    }
    TellSPCWriteFailure(kIdsListNotSaved, list);
}

bool IsRestrictedUser() {
    const CFileSubsystem* files = GetFileSubsystem();
    // Without a file subsystem the user counts as unrestricted.
    return files && files->IsRestricted();
}

} // namespace

CSPCManager::CSPCManager(std::unique_ptr<CBaseSPCVarList> list, std::unique_ptr<CMakeSPCData> maker)
    : m_list(std::move(list)), m_maker(std::move(maker)) {
    if (m_list)
        m_file = m_list->GetFileSpec();
    // A file that cannot be written is reported by the subset machinery; the program runs on.
    if (m_list && m_maker)
        WriteList(*m_list);
}

CSPCManager::~CSPCManager() {
    // Unsubscribing comes first, so that no menu event can reach a manager being destroyed. m_menu
    // is null if Start never received a menu; otherwise the menu has to live at least as long as
    // the manager.
    if (m_menu) {
        m_menu->Unsubscribe(this, MENU_EVENT_UPDATE);
        m_menu->Unsubscribe(this, MENU_EVENT_COMMAND);
    }
    // The last write has no one to report to, so its result is dropped.
    if (m_list)
        WriteList(*m_list);
}

CFileSpec CSPCManager::DefaultFileSpec(const CStr& folder) const {
    CFileSpec spec;
    spec.SetFolder(folder);
    spec.SetFileName(CStr(kFileName));
    return spec;
}

// Without a menu the manager still holds and saves its list but receives no commands.
void CSPCManager::Start(zMenu* menu) {
    if (!menu)
        return;
    m_menu = menu;
    menu->SubscribeMenuUpdate(this, &CSPCManager::OnMenuUpdate);
    for (UINT id : GetCommands())
        menu->Subscribe(this, &CSPCManager::OnMenuCommand, id, 0);
}

INT CSPCManager::OnMenuUpdate(zEvent* /*event*/) {
    UpdateMenu();
    return 0;
}

// Returns 1 whatever OnCommand answers.
INT CSPCManager::OnMenuCommand(zEvent* event) {
    OnCommand(event);
    return 1;
}

INT CSPCManager::OnCommand(zEvent* event) {
    if (event && event->id == GetEditCommand())
        EditVariables();
    return 1;
}

void CSPCManager::UpdateMenu() {
    if (m_menu)
        m_menu->EnableCommand(GetEditCommand(), !IsRestrictedUser());
}

// Cancel writes nothing. After OK the list is saved at once, and a failure is shown to the user.
void CSPCManager::EditVariables() {
    if (m_list && m_list->Edit(AfxGetMainWnd()))
        SaveVariableList();
}

// False has two causes: no list, which passes silently, and a failed write, which has been
// reported by then.
bool CSPCManager::SaveVariableList() {
    if (!m_list)
        return false;
    if (WriteList(*m_list))
        return true;
    ReportFailedWrite(*m_list);
    return false;
}

// The file name is needed to build the list for the base, before this object and m_hub exist. That
// is why a static function taking the hub supplies it and not DefaultFileSpec.
CT3SPCManager::CT3SPCManager(Hub* hub, const CStr& folder)
    : CSPCManager(std::make_unique<CT3SPCVarList>(hub, FileSpecFor(hub, folder)),
                  std::make_unique<CT3MakeSPCData>()),
      m_hub(hub) {}

CFileSpec CT3SPCManager::FileSpecFor(Hub* hub, const CStr& folder) {
    CFileSpec spec;
    spec.SetFolder(folder);
    spec.SetFileName(CStr(kFileName));
    // The cast gives null for a null hub or one that is not a CFileManager, and the plain name is
    // then kept. Otherwise the catalogue decides whether HG is appended, so the two cases use
    // separate files in the same folder.
    const auto* catalogue = dynamic_cast<const CFileManager*>(hub);
    if (catalogue && catalogue->IsProductFamilyType(0)) {
        CStr name = spec.GetName();
        name += CStr(u"HG");
        spec.SetName(name);
    }
    return spec;
}

CFileSpec CT3SPCManager::DefaultFileSpec(const CStr& folder) const {
    return FileSpecFor(m_hub, folder);
}

INT CT3SPCManager::OnCommand(zEvent* event) {
    // The report commands arrive with their report kinds.
    if (event && event->id == kControlChartCommand && GetVariableList()) {
        CreateSPCReport(kControlChartKind, GetFileSpec(), GetVariableList()->Clone(), GetMaker(),
                        AfxGetMainWnd());
        return 1;
    }
    if (event && event->id == kRegressionCommand && GetVariableList()) {
        CreateSPCReport(kRegressionKind, GetFileSpec(), GetVariableList()->Clone(), GetMaker(),
                        AfxGetMainWnd());
        return 1;
    }
    if (event && event->id == kHistoryCommand && GetVariableList()) {
        CreateT3SPCPSDHistory(GetFileSpec(), AfxGetMainWnd(), GetVariableList()->Clone(), GetMaker());
        return 1;
    }
    return CSPCManager::OnCommand(event);
}

// The base call handles the edit command, which depends on the user's rights. The three report
// commands are enabled for everyone.
void CT3SPCManager::UpdateMenu() {
    CSPCManager::UpdateMenu();
    if (zMenu* menu = GetMenu()) {
        menu->EnableCommand(kControlChartCommand, true);
        menu->EnableCommand(kRegressionCommand, true);
        menu->EnableCommand(kHistoryCommand, true);
    }
}

bool CreateSPCReport(int kind, const CFileSpec& spcFile, std::unique_ptr<CBaseSPCVarList> list,
                     CMakeSPCData* maker, CWnd* parent) {
    // Both checks come before anything is built. With the kind known to be 0 or 1, the else branch
    // below can only mean a control chart.
    if ((kind != kControlChartKind && kind != kRegressionKind) || !list)
        return false;
    std::unique_ptr<CSPCReport> report;
    if (kind == kRegressionKind)
        report = std::make_unique<CSPCRegression>(spcFile, std::move(list), maker);
    else
        report = std::make_unique<CSPCControl>(spcFile, std::move(list), maker);
    // On Cancel the report is destroyed here; after OK its ownership passes to Run.
    if (!report->Edit(parent))
        return false;
    return CSPCReport::Run(std::move(report), parent);
}

std::unique_ptr<CT3SPCManager> CreateT3SPCManager(const CStr& folder, zMenu* menu) {
    auto manager = std::make_unique<CT3SPCManager>(GetFileCatalogue(), folder);
    // Subscribing waits until the manager is fully constructed, so a menu event finds a complete
    // object.
    manager->Start(menu);
    return manager;
}
