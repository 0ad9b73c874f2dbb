#include "app/T410App.h"

#include "app/Defaults.h"
#include "app/MainFrameBase.h"
#include "app/SampleServices.h"
#include "app/shell/T2FileSubsystem.h"
#include "app/zMenu.h"
#include "core/catalogue/FileManager.h"
#include "core/catalogue/SubsetFactory.h"
#include "core/storage/IniFile.h"
#include "core/units/BaseUnits.h"
#include "core/units/UnitFamilies.h"
#include "forms/files/FileSelector.h"
#include "platform/window/Wnd.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

constexpr const WCHAR* kFamily = u"T410";
// The families whose files this program also reads.
constexpr const WCHAR* kRelatedFamilies[] = {u"T2XX", u"T3XX"};
// The sample, method, method part, penetrometer, analysis conditions and report options files.
constexpr int kFamilyFileTypes[] = {625, 635, 634, 628, 627, 629};
constexpr int kAppNameCategory = 4;
constexpr UINT kMainIconId = 128;
constexpr const WCHAR* kWebAddress = u"https://www.example.com/porosimetry";

// The document kinds of the generic file commands: the sample kind, its types and masks, whether
// the type is the sample file itself.
constexpr WORD kSampleKind = 625;
struct SDocumentKindRow {
    WORD type;
    const WCHAR* mask;
    BYTE sampleFile;
};
constexpr SDocumentKindRow kDocumentKinds[] = {
    {625, u"*.SMP", 1}, {635, u"*.MTH", 0}, {627, u"*.ANC", 0},
    {628, u"*.PEN", 0}, {634, u"*.MTP", 0}, {629, u"*.RPO", 0},
};
constexpr DWORD kSampleReportFlags = 0x36;
constexpr DWORD kExporterKey = 4;
constexpr int kSampleExporter = 19102;

constexpr int kMostUnits = 4;
constexpr int kModelLength = 64;

// The model a unit's section names ("Model", else the older "InstType"); empty when neither does.
CStr UnitModel(const CIniFile& ini, int unit) {
    const std::string number = std::to_string(unit);
    const CStr section(u"Unit ", CStr(std::u16string(number.begin(), number.end())));
    CStr model;
    for (const WCHAR* key : {u"Model", u"InstType"}) {
        ini.GetString(section, CStr(key), model, kModelLength, CStr());
        if (!model.Trim().IsEmpty())
            break;
    }
    return model;
}

// The models of the configured units, each once and in the units' order ("T430", "T410, T430");
// empty when no unit names its model.
CStr ConfiguredUnitModels(const CFileSpec& iniSpec) {
    const CIniFile ini(iniSpec);
    int count = 0;
    ini.GetInt(INI_PRIVATE, CStr(u"Units"), count, 0);
    std::vector<CStr> models;
    for (int unit = 1; unit <= std::clamp(count, 0, kMostUnits); ++unit) {
        const CStr model = UnitModel(ini, unit);
        if (!model.IsEmpty() && std::find(models.begin(), models.end(), model) == models.end())
            models.push_back(model);
    }
    CStr text;
    for (const CStr& model : models)
        text = text.IsEmpty() ? model : CStr(CStr(text, u", "), model);
    return text;
}

void ConfigureUnitsDialog() {
    CBaseUnits& units = CBaseUnits::Instance();
    // Once per process: the table is appended to.
    if (!units.GetDialogEntries().empty())
        return;
    const std::array<SUnitsDialogEntry, 5> entries{{
        {&CircleArea_T::Instance(), 101, 2, {2, 3, UNIT_CODE_UNKNOWN, UNIT_CODE_UNKNOWN}},
        {&SmallLength_T::Instance(), 104, 3, {18, 0, 1, UNIT_CODE_UNKNOWN}},
        {&Pressure_T::Instance(), 108, 2, {13, 12, UNIT_CODE_UNKNOWN, UNIT_CODE_UNKNOWN}},
        {&Cumulative_T::Instance(), 111, 2, {6, 7, UNIT_CODE_UNKNOWN, UNIT_CODE_UNKNOWN}},
        {&Intrusion_T::Instance(), 114, 2, {66, 67, UNIT_CODE_UNKNOWN, UNIT_CODE_UNKNOWN}},
    }};
    units.Configure(CT410App::kUnitsForm, static_cast<WORD>(entries.size()), entries.data());
}

} // namespace

CT410App::CT410App(const SAppOptions& options)
    : CBaseApp(options), m_unitsCommand(CBaseUnits::Instance()),
      m_registerDocuments(options.registerDocuments), m_createDefaultSample(options.createDefaultSample),
      m_applicationHook(options.applicationHook) {}

CCoordSubset* CT410App::CreateDefaultSample(CFileManager& catalogue, const CFileSpec& spec, int mode) {
    return m_createDefaultSample ? m_createDefaultSample(catalogue, spec, mode) : nullptr;
}

void CT410App::RegisterFileFamilies() {
    if (m_registerDocuments)
        m_registerDocuments();
}

CMainFrameBase* CT410App::CreateMainFrame() {
    auto* frame = new CMainFrameBase(kMainIconId, m_applicationHook);
    frame->AddFileSubsystemCommands({kSampleAveragingCommand, 0});
    frame->SetWebAddress(CStr(kWebAddress));
    return frame;
}

CFileSubsystem* CT410App::CreateFileSubsystem() {
    auto* files = new CT2FileSubsystem(CStr(kFamily), GetDefaults()->GetIniFileSpec());
    CFileManager& catalogue = files->GetCatalogue();
    for (const int type : kFamilyFileTypes)
        catalogue.RegisterAppName(type, CStr(kFamily));
    for (const WCHAR* related : kRelatedFamilies)
        catalogue.AddKnownApplication(CStr(related));
    // Every model of the family writes the family's name into its files; the file lists show the
    // models of this installation's units instead, the names on the units the user works with.
    catalogue.SetAppDisplayName(CStr(kFamily), ConfiguredUnitModels(GetDefaults()->GetIniFileSpec()));
    return files;
}

void CT410App::RegisterDocumentKinds(CMainFrameBase& frame) {
    for (const SDocumentKindRow& row : kDocumentKinds) {
        // A type is offered once its documents can be made; the sample documents register their
        // factories with the file families.
        if (HasCoordSubsetFactory(row.type))
            frame.RegisterDocumentType(kSampleKind, row.type, CStr(row.mask), row.sampleFile);
    }
    frame.RegisterReportFlags(kSampleKind, kSampleReportFlags);
    frame.RegisterExporter(kExporterKey, kSampleExporter);
    if (ISampleServices* samples = GetSampleServices())
        samples->SetWrittenSampleHandler(
            [&frame](const CFileSpec& spec) { frame.OnSampleFileWritten(spec); });
}

void CT410App::SetUpMainFrame(CMainFrameBase* frame) {
    if (frame)
        RegisterDocumentKinds(*frame);
    std::vector<CAppNameEntry> names{CAppNameEntry(0, CStr(kFamily), kAppNameCategory)};
    for (const WCHAR* related : kRelatedFamilies)
        names.emplace_back(0, CStr(related), kAppNameCategory);
    GetFileSubsystem()->GetCatalogue().SetIncludeList(names);
    // The file dialogs name a file's status as the program's file lists do.
    CFileSelector::SetFileStatusNamer(&CMainFrameBase::GetFileStatusName);
    ConfigureUnitsDialog();
    if (zMenu* hub = GetMenuHub())
        m_unitsCommand.SubscribeTo(*hub);
    // A units choice not confirmed by OK is not kept as the program ends.
    if (frame)
        frame->SetOpenChoicesCancel([this] { m_unitsCommand.CancelOpenDialog(); });
    CBaseUnits::Instance().SetActiveUnit(AbsTempInternalC_T::Instance(), kAbsTempInternalUnit);
}

void CT410App::ScheduleUnitStart() {
    if (CWnd* main = AfxGetMainWnd())
        main->PostMessage(CMainFrameBase::kStartUnitsMessage, 0, 0);
}
