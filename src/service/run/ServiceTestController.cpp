/*
 * Ties one service-test window of a unit to its wizard, its menu item and the questions asked
 * about its run. The constructor makes the wizard for the kind, marks the window open only when
 * that wizard is already active, registers, and then looks for templates. CreateFrame builds the
 * window and enters an idle wizard. Questions about a run go through the wizard's current state,
 * cast to CServiceTestAnalysisState, and get a neutral answer when another state is current. The
 * destructor takes down the window before the wizard it shows.
 */
#include "service/run/ServiceTestController.h"

#include "app/instlog/InstLog.h"
#include "app/zMenu.h"
#include "core/catalogue/FileManager.h"
#include "core/catalogue/FileSubsystem.h"
#include "core/catalogue/FolderAttrCache.h"
#include "forms/wizard/WizardHeader.h"
#include "instrument/InstConfigT410.h"
#include "instrument/InstrumentSystemT300.h"
#include "instrument/manual/ManualControlViewT300.h"
#include "platform/window/WinConst.h"
#include "service/run/ScrWindowFrame.h"
#include "service/run/ServiceTestAnalysisState.h"
#include "service/run/ServiceTestDegasWizard.h"
#include "service/run/ServiceTestSamplesData.h"
#include "service/run/ServiceTestSelectSamplesStateView.h"
#include "service/run/ServiceTestWizard.h"
#include "service/run/UserDiagWizard.h"
#include "service/schedule/SchedDiagWizard.h"

#include <array>

namespace {

// The windows of the kinds when the unit names none; kind 3 lies outside every unit's block.
constexpr std::array<SUnitWindowDesc, 4> kServiceTestDefaultDescs{{
    {7, 0, u"ServiceTestAnalysis", 2170, 2007, 2639},
    {13, 0, u"ServiceTestDegas", 2170, 2007, 2639},
    {12, 0, u"ServiceTestUserDiag", 2193, 2007, 2639},
    {65535, 0, u"ServiceTestUserSchedDiag", 2193, 2007, 2639},
}};

// The unit as the run header names it in its prompts.
class CServiceTestHeaderUnit : public IInstrumentUnit {
public:
    explicit CServiceTestHeaderUnit(CStr name) : m_name(std::move(name)) {}
    CStr GetName() const override { return m_name; }
    // The header has no run-controller button to choose a port with.
    int GetPortNumber() const override { return 0; }

private:
    CStr m_name;
};

// Splits the kinds for IsCommandEnabled: these two depend on a template in the test folder, the
// others on service mode.
bool ServiceKindNeedsTemplates(int kind) {
    return kind == CServiceTestWizard::KIND_USER_DIAG || kind == CServiceTestWizard::KIND_SCHEDULED;
}

} // namespace

std::unique_ptr<CServiceTestWizard> CreateServiceTestWizard(int kind, const SAnalysisUnit& unit,
                                                            CScrCommTransport* channel) {
    switch (kind) {
    case CServiceTestWizard::KIND_DEGAS:
        return std::make_unique<CServiceTestDegasWizard>(unit, channel);
    case CServiceTestWizard::KIND_USER_DIAG:
        return std::make_unique<CUserDiagWizard>(unit, channel);
    case CServiceTestWizard::KIND_SCHEDULED:
        return std::make_unique<CSchedDiagWizard>(unit, channel);
    default:
        // The service test, and any other kind, which the wizard carries.
        return std::make_unique<CServiceTestWizard>(kind, unit, channel);
    }
}

CManualControlViewBase* MakeServiceTestSchematic(const SAnalysisUnit& unit, CMMViewFrame* frame,
                                                 const RECT& rect) {
    // A null result reaches the caller of CreateSchematic unchanged, so that caller has to cope
    // with a page without a schematic.
    if (!frame || !unit.config)
        return nullptr;
    return new CManualControlViewT300(frame, unit.manual, unit.config, rect);
}

const SUnitWindowDesc& CServiceTestController::DefaultDesc(int kind) {
    // Kind 2 picks the ServiceTestUserDiag entry; kinds -1 and 4 fall outside the four entries and
    // get entry 0, the same fallback to the service test that CreateServiceTestWizard makes.
    const bool known = kind >= 0 && kind < static_cast<int>(kServiceTestDefaultDescs.size());
    return kServiceTestDefaultDescs[known ? static_cast<std::size_t>(kind) : 0];
}

CServiceTestController::CServiceTestController(const SAnalysisUnit& unit, TSchematicFactory schematic,
                                               int kind, const SUnitWindowDesc* desc,
                                               CScrCommTransport* channel, std::shared_ptr<CInstLog> eventLog)
    : CInstrumentControllerBase(unit.config, desc ? *desc : DefaultDesc(kind)), m_unit(unit),
      m_schematic(schematic), m_channel(channel), m_eventLog(std::move(eventLog)), m_kind(kind) {
    // Built over the member copy m_unit, not the caller's argument, so a reference to it stays
    // valid as long as the controller lives.
    m_wizard = CreateServiceTestWizard(kind, m_unit, channel);
    // Only a wizard restored in its run brings its window back; a placement left open at the last
    // program end does not.
    m_runWord = m_wizard->IsActive() ? 1 : 0;
    GetPlacement().SetOpen(m_runWord != 0);
    // Must follow both the wizard and the open flag: registering can bring back the window of a
    // restored run, and CreateFrame dereferences m_wizard.
    Register();
    ScanTemplates();
}

CServiceTestController::~CServiceTestController() {
    // The window holds the wizard's views and header: it goes while the wizard still stands.
    if (CInstrumentSystemFrame* frame = GetFrame()) {
        GetPlacement().Detach(true);
        frame->DestroyWindow();
    }
    // The wizard goes before this controller's share of the event log, and m_unit, which the
    // wizard was built over, outlives both.
    m_wizard.reset();
    m_eventLog.reset();
}

CSchedDiagWizard* CServiceTestController::GetSchedDiagWizard() const {
    // Null for the other kinds is what turns the three schedule setters below into no-ops there.
    return m_kind == CServiceTestWizard::KIND_SCHEDULED ? dynamic_cast<CSchedDiagWizard*>(m_wizard.get())
                                                        : nullptr;
}

void CServiceTestController::SetTestFiles(const std::vector<CFileSpec>& files) {
    if (CSchedDiagWizard* wizard = GetSchedDiagWizard())
        wizard->SetTestFiles(files);
}

void CServiceTestController::SetPromptEnabled(bool enabled) {
    if (CSchedDiagWizard* wizard = GetSchedDiagWizard())
        wizard->SetPromptEnabled(enabled);
}

void CServiceTestController::SetPromptTimeout(int minutes) {
    if (CSchedDiagWizard* wizard = GetSchedDiagWizard())
        wizard->SetPromptTimeout(minutes);
}

CStr CServiceTestController::DescribeRun() const {
    if (!m_wizard || !m_wizard->IsRunning())
        return CStr();
    // A test that ended stays on its results in the run state: the close interrupts nothing of it.
    if (const auto* run = dynamic_cast<const CServiceTestAnalysisState*>(m_wizard->GetCurrentState());
        run && run->IsRunEnded())
        return CStr();
    // Absent samples data becomes an empty port list, so a running wizard is still described
    // without a null being dereferenced.
    const auto& samples = m_wizard->GetSamplesData();
    return DescribeRunOnPorts(samples ? samples->GetRunPorts() : std::vector<SRunPort>());
}

CServiceTestAnalysisState* CServiceTestController::GetRun() const {
    // Looked up afresh on each call, because the current state changes as the wizard moves on;
    // don't keep the pointer across such a change.
    return m_wizard ? dynamic_cast<CServiceTestAnalysisState*>(m_wizard->GetCurrentState()) : nullptr;
}

bool CServiceTestController::IsRunGoing() const {
    const CServiceTestAnalysisState* run = GetRun();
    // An ended test still showing its results has a run state but counts as not going, the same
    // distinction DescribeRun makes.
    return run && !run->IsRunEnded();
}

CUnsavedRunSamples::EAnswer CServiceTestController::AskAboutHeldData() {
    CServiceTestAnalysisState* run = GetRun();
    // Outside the run state there are no records to ask about, so the answer is Kept and no
    // question is put.
    return run ? run->AskAboutHeldRecords() : CUnsavedRunSamples::EAnswer::Kept;
}

std::shared_ptr<CAnalysisSamplesData> CServiceTestController::GetHeldSamples() const {
    return m_wizard ? m_wizard->GetSamplesData() : nullptr;
}

void CServiceTestController::AskAsTheProgramEnds() {
    if (CServiceTestAnalysisState* run = GetRun())
        run->AskAsTheProgramEnds();
}

CScrWindowFrame* CServiceTestController::GetScrFrame() const {
    return dynamic_cast<CScrWindowFrame*>(GetFrame());
}

bool CServiceTestController::FolderHasTemplate(const CFileSpec& folder, const CStr& mask) {
    CFileManager* catalogue = GetFileCatalogue();
    // Without a catalogue the answer is the same as for an empty folder, which leaves the
    // template-dependent commands greyed.
    if (!catalogue)
        return false;
    CFileSpec listed;
    listed.SetFolder(folder.GetFolder());
    listed.SetFileName(mask);
    std::vector<CatalogRecord> records;
    catalogue->CollectFileData(listed, records, {}, {});
    const CFileSpec pattern(mask);
    for (const CatalogRecord& record : records) {
        CFileSpec file;
        file.SetFolder(record.folder.IsEmpty() ? folder.GetFolder() : record.folder);
        file.SetFileName(record.fileName);
        // The mask has already served as the listing filter; here its extension alone decides. For
        // "*.SVT", a listed "A.SVT" returns true, while "A.SVT-067" would be passed over.
        if (file.HasSameExtension(pattern))
            return true;
    }
    return false;
}

void CServiceTestController::ScanTemplates() {
    CFileSubsystem* files = GetFileSubsystem();
    // m_templatesPresent keeps its initial false here, and since only the constructor scans, a
    // template added later is not noticed by this controller.
    if (!files)
        return;
    CFileSpec folder;
    folder.SetFolder(
        files->FindSelectorInfo(CServiceTestSelectSamplesStateView::kTemplateFolderEntry).GetFolder());
    // The mask comes from the wizard's samples data and so follows the unit's script variant; the
    // wizard must already hold that data when the scan runs.
    m_templatesPresent = FolderHasTemplate(folder, m_wizard->GetSamplesData()->GetTestMask());
}

CInstrumentSystemFrame* CServiceTestController::CreateFrame() {
    // Repeated calls return the same window, so a second frame is never made over one wizard.
    if (CInstrumentSystemFrame* frame = GetFrame())
        return frame;
    auto* frame = new CScrWindowFrame(this);
    // An active wizard, such as one restored in its run, stays in its current state; entering is
    // for an idle one.
    if (!m_wizard->IsActive())
        m_wizard->Enter();
    return frame;
}

bool CServiceTestController::IsCommandEnabled() const {
    const bool busy = m_unit.config && m_unit.config->IsBusy();
    // On a busy unit an inactive wizard gives false and an active one true; on a free unit the
    // result is true either way. A unit without a config counts as free.
    bool enabled = !busy || m_wizard->IsActive();
    // Kinds above 3 take this branch too, so they need service mode just like the service and
    // degas tests.
    if (!ServiceKindNeedsTemplates(m_kind))
        return enabled && CInstrumentSystemBase::IsServiceMode();
    return enabled && m_templatesPresent;
}

UINT CServiceTestController::MenuItemId(UINT commandId) const {
    if (m_kind != CServiceTestWizard::KIND_SCHEDULED)
        return commandId;
    // With a command base of 2000 the scheduled item is 2020, whatever commandId was passed in;
    // without a config the base is 0 and the item 20.
    const UINT base = m_unit.config ? static_cast<UINT>(m_unit.config->GetCommandBase()) : 0;
    return base + kScheduledItemOffset;
}

void CServiceTestController::UpdateMenuItem(UINT commandId) {
    zMenu* menu = CInstrumentSystemBase::GetMenuHost();
    if (!menu)
        return;
    menu->EnableMenuItem(MenuItemId(commandId), MF_BYCOMMAND | (IsCommandEnabled() ? MF_ENABLED : MF_GRAYED));
}

CWizardHeader* CServiceTestController::CreateHeader(CScrWindowFrame* frame) {
    // Cleared before the new header is made, so the wizard holds no former header during the
    // construction.
    m_wizard->SetHeader(nullptr);
    auto* header =
        new CWizardHeader(frame, std::make_shared<CServiceTestHeaderUnit>(m_unit.name), m_eventLog);
    m_wizard->SetHeader(header);
    header->EnsureTabStopFields();
    header->ShowWindow(SW_SHOW);
    return header;
}

void CServiceTestController::SetActiveWidget(int index) {
    if (index >= 0)
        m_activeWidget = index;
}

CManualControlViewBase* CServiceTestController::CreateSchematic(CMMViewFrame* frame, const RECT& rect) const {
    return m_schematic ? m_schematic(m_unit, frame, rect) : nullptr;
}
