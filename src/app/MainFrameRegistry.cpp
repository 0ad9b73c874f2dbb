// The registry of document kinds on the main frame: which file types the generic file commands
// handle, which sample kind owns a new file, the report flags and batch exporters of the kinds,
// and the attributes of new documents whose file does not exist yet.
#include "app/FileCommandIds.h"
#include "app/MainFrameBase.h"
#include "app/NewSampleTypeChoice.h"
#include "app/ReportServices.h"
#include "app/SampleServices.h"
#include "core/catalogue/FileManager.h"
#include "core/catalogue/FileSubsystem.h"
#include "core/storage/CoordSubset.h"
#include "core/storage/SubsetOptions.h"
#include "forms/files/FileSelector.h"
#include "forms/files/FileTypeTable.h"
#include "forms/files/MMFileFilter.h"

#include <boost/format.hpp>

#include <algorithm>
#include <set>

namespace {

// The names of the sample status numbers the file lists and dialogs show: 8 no data yet (a new
// sample or a method), 2 an analysis under way, 4 data entered by hand, 16 low-pressure data,
// 32 low- and high-pressure data.
struct SStatusName {
    int status;
    UINT stringId;
};
constexpr SStatusName kStatusNames[] = {{8, 1509}, {2, 1507}, {4, 1508}, {16, 1512}, {32, 1513}};

// The mask is parsed as a file name and only its extension is compared, so the name part of either
// side plays no role.
bool MaskMatches(const CStr& mask, const CFileSpec& spec) {
    return CFileSpec(mask).HasSameExtension(spec);
}

// ".SMP", "SMP" and "*.SMP" all name the same extension.
CFileSpec SpecOfExtension(const CStr& extension) {
    // The name "x" is only a carrier for the extension, since MaskMatches ignores the name.
    CFileSpec spec(CStr(u"x"));
    spec.SetExtension(extension);
    return spec;
}

// The descriptor key of the file-type record of a mask; 0 when the table has none.
int DescriptorKey(const CStr& mask) {
    return FindFileDescriptor(CFileSpec(mask)).id;
}

} // namespace

void CMainFrameBase::SubscribeRegistryCommand(UINT id) {
    // Each id is taken once, so callers may ask repeatedly, as RegisterExporter does for each
    // exporter, without subscribing a handler twice.
    if (std::find(m_registryCommands.begin(), m_registryCommands.end(), id) != m_registryCommands.end())
        return;
    // The id is noted before the menu is checked, so the list holds it even when there is no menu
    // to subscribe to.
    m_registryCommands.push_back(id);
    if (!m_menu)
        return;
    switch (id) {
    case kNewSampleCommand:
        m_menu->Subscribe(this, &CMainFrameBase::OnNewSampleCommand, id, 0);
        break;
    case kOpenCommand:
        m_menu->Subscribe(this, &CMainFrameBase::OnOpenCommand, id, 0);
        break;
    case kMethodWizardCommand:
        m_menu->Subscribe(this, &CMainFrameBase::OnMethodWizardCommand, id, 0);
        break;
    case kExportCommand:
        m_menu->Subscribe(this, &CMainFrameBase::OnExportCommand, id, 0);
        break;
    case kListFilesCommand:
        m_menu->Subscribe(this, &CMainFrameBase::OnListFilesCommand, id, 0);
        break;
    case kReportCommand:
        m_menu->Subscribe(this, &CMainFrameBase::OnReportSamplesCommand, id, 0);
        break;
    default:
        break;
    }
}

void CMainFrameBase::RegisterDocumentType(WORD kind, WORD type, const CStr& mask, BYTE sampleFile) {
    // Read before the insertion below, after which the map is no longer empty; the four general
    // file commands are subscribed with the first type only.
    const bool first = m_documentTypes.empty();
    // Registering a type again replaces its mask and sample flag, unlike the kind's mask list
    // below, where the first entry stays.
    m_documentTypes[type] = SDocumentType{sampleFile, mask};
    if (first) {
        for (const UINT id : {kNewSampleCommand, kMethodWizardCommand, kOpenCommand, kListFilesCommand})
            SubscribeRegistryCommand(id);
    }
    // The service test kinds stop here: their types are known to the path and selector lookups,
    // but the kinds do not enter m_sampleKinds and so are not candidates for a new file.
    if (kind == kServiceTestKind || kind == kServiceTestKindAlt)
        return;
    // A mask already listed under the kind keeps its first type.
    m_sampleKinds[kind].emplace(mask, type);
}

void CMainFrameBase::RegisterReportFlags(WORD kind, DWORD flags) {
    if (m_reportFlags.empty())
        SubscribeRegistryCommand(kReportCommand);
    // The union only gains bits, while the kind's own entry is replaced: flags 1 and then 4 for
    // one kind leave 4 in the entry and 5 in the union.
    m_reportFlagsUnion |= flags;
    m_reportFlags[kind] = flags;
}

void CMainFrameBase::RegisterExporter(DWORD key, int number) {
    IReportServices* reports = GetReportServices();
    if (!reports)
        return;
    RegisterExporter(key, reports->MakeBatchExporter(number));
}

void CMainFrameBase::RegisterExporter(DWORD key, TBatchExporter exporter) {
    // An empty exporter is neither stored nor allowed to subscribe the export command, so
    // FindExporter need not hand out one that came this way.
    if (!exporter)
        return;
    m_exporters[key] = std::move(exporter);
    SubscribeRegistryCommand(kExportCommand);
}

DWORD CMainFrameBase::GetReportFlags(WORD kind) const {
    const auto found = m_reportFlags.find(kind);
    // An unregistered kind reads the same as one registered with no flags.
    return found == m_reportFlags.end() ? 0 : found->second;
}

bool CMainFrameBase::IsSampleFilePath(const CFileSpec& spec) const {
    return std::any_of(m_documentTypes.begin(), m_documentTypes.end(), [&spec](const auto& entry) {
        return entry.second.sampleFile != 0 && MaskMatches(entry.second.mask, spec);
    });
}

// Returns the first type, in the map's order, whose mask has the extension. With a document given,
// the type must also be the document's own or that of one of its children. The optional found flag
// is written on both outcomes.
WORD CMainFrameBase::FindDocumentTypeForPath(const CStr& extension, bool* found,
                                             const CCoordSubset* document) const {
    const CFileSpec spec = SpecOfExtension(extension);
    for (const auto& [type, entry] : m_documentTypes) {
        if (!MaskMatches(entry.mask, spec))
            continue;
        if (document && !document->IsSubsetType(type) && !document->FindChildOfType(type))
            continue;
        if (found)
            *found = true;
        return type;
    }
    if (found)
        *found = false;
    return 0;
}

DWORD CMainFrameBase::GetFileApplicationCode(const CFileSpec& spec) const {
    CFileManager* catalogue = GetFileCatalogue();
    if (!catalogue)
        return 0;
    // The file is read again by itself: a file written since its folder was listed is known by
    // what it holds now, and a folder on a share that answers slowly is not walked once per file.
    RefreshCatalogueFile(spec);
    // Attribute 0 is the application's name; the include list turns it into that entry's category.
    // A file without the name, or with one the list lacks, gives 0.
    const CStr application = catalogue->GetFileAttribute(spec, 0);
    if (application.IsEmpty())
        return 0;
    for (const CAppNameEntry& entry : catalogue->GetIncludeList()) {
        if (entry.text == application)
            return static_cast<DWORD>(entry.category);
    }
    return 0;
}

void CMainFrameBase::AddDocumentTypesToSelector(CFileSelector* selector) const {
    if (!selector)
        return;
    for (const auto& [type, entry] : m_documentTypes) {
        // Types whose mask has no descriptor record are left out, because key 0 means none.
        if (const int key = DescriptorKey(entry.mask); key != 0)
            selector->AddFileType(key);
    }
}

CStr CMainFrameBase::GetDocumentTypeMask(WORD type) const {
    const auto found = m_documentTypes.find(type);
    return found == m_documentTypes.end() ? CStr() : found->second.mask;
}

std::vector<int> CMainFrameBase::GetSaveAsTypeKeys(const CCoordSubset& document) const {
    // A set, because several types can lead to the same descriptor and a child can be reached by
    // more than one route; the result is also sorted.
    std::set<int> keys;
    // The keys of the registered types of a document's direct children.
    const auto addChildren = [this, &keys](const CCoordSubset& parent) {
        for (const CCoordSubset* child : parent.GetChildren()) {
            if (const CStr mask = GetDocumentTypeMask(child->GetSubsetType()); !mask.IsEmpty())
                keys.insert(DescriptorKey(mask));
        }
    };
    for (const auto& [type, entry] : m_documentTypes) {
        const CCoordSubset* child = document.FindChildOfType(type);
        // A type counts if the document is of it or holds a child of it. For a document of type 5
        // with a child of type 7, the pass for 5 adds its key, and the pass for 7 adds its key and
        // those of the child's own children.
        if (!document.IsSubsetType(type) && !child)
            continue;
        keys.insert(DescriptorKey(entry.mask));
        // The document's own children are added only for a sample file, and only in the pass for
        // its exact type.
        if (type == document.GetSubsetType() && IsSampleFilePath(document.GetFileSpec()))
            addChildren(document);
        if (child)
            addChildren(*child);
    }
    // Masks without a descriptor put 0 into the set from either insert above, so it is dropped
    // once here.
    keys.erase(0);
    return {keys.begin(), keys.end()};
}

void CMainFrameBase::AddSaveAsTypes(const CCoordSubset& document, CFileSelector* selector) const {
    if (!selector)
        return;
    for (const int key : GetSaveAsTypeKeys(document))
        selector->AddFileType(key);
}

const CMainFrameBase::TBatchExporter* CMainFrameBase::FindExporter(DWORD key) const {
    const auto found = m_exporters.find(key);
    // The pointer refers into m_exporters and stays owned by the frame; null means that no
    // exporter has the key.
    return found == m_exporters.end() ? nullptr : &found->second;
}

std::vector<WORD> CMainFrameBase::FindCandidateKinds(const CFileSpec& spec) const {
    std::vector<WORD> candidates;
    // A kind is listed once, however many of its masks match.
    for (const auto& [kind, masks] : m_sampleKinds) {
        const bool listed = std::any_of(masks.begin(), masks.end(), [&spec](const auto& entry) {
            return MaskMatches(entry.first, spec);
        });
        if (listed)
            candidates.push_back(kind);
    }
    return candidates;
}

// Settles the kind first and then the type that kind lists for the file's extension. A kind is
// taken without asking when it is the only one registered or the only candidate; otherwise the
// dialog decides, also when there are no candidates. ok becomes true only at the very end, so each
// early return reports failure.
WORD CMainFrameBase::ChooseSampleKind(const CFileSpec& spec, bool caption, bool& ok) {
    ok = false;
    WORD kind = 0;
    std::vector<WORD> candidates = FindCandidateKinds(spec);
    if (m_sampleKinds.size() == 1) {
        kind = m_sampleKinds.begin()->first;
    } else if (candidates.size() == 1) {
        kind = candidates.front();
    } else {
        std::sort(candidates.begin(), candidates.end());
        CNewSampleTypeChoice choice(caption, &candidates);
        // A cancelled dialog gives kind 0, which ends the choice below.
        kind = choice.RunModal() ? choice.GetChosenKind() : 0;
    }
    if (kind == 0)
        return 0;
    const auto masks = m_sampleKinds.find(kind);
    if (masks == m_sampleKinds.end())
        return 0;
    // The extension is looked up again within the chosen kind, because a sole registered kind is
    // taken without checking that it lists the extension.
    CFileSpec wanted(CStr(u"*"));
    wanted.SetExtension(spec.GetExtension());
    const auto listed =
        std::find_if(masks->second.begin(), masks->second.end(),
                     [&wanted](const auto& entry) { return MaskMatches(entry.first, wanted); });
    // Type 0 is refused like a missing mask, since 0 is the failure result.
    if (listed == masks->second.end() || listed->second == 0)
        return 0;
    const WORD type = listed->second;
    // The catalogue's default file and the file context change only once the choice has succeeded;
    // without a catalogue the type is still returned.
    if (CFileManager* catalogue = GetFileCatalogue()) {
        catalogue->OpenDefaultFile(kind);
        SelectFileContext(catalogue->GetAppName(type));
    }
    ok = true;
    return type;
}

WORD CMainFrameBase::ChooseSampleKindForNew(bool& ok) {
    return ChooseSampleKind(CFileSpec(CStr(kSampleMask)), false, ok);
}

WORD CMainFrameBase::ChooseSampleKindForDefaults(bool& ok) {
    return ChooseSampleKind(CFileSpec(CStr(kSampleMask)), true, ok);
}

void CMainFrameBase::AddPendingFileAttributes(const CStr& path, const CFAttrGroup& attributes) {
    // Only files not yet on disk get pending attributes.
    if (path.IsEmpty() || CFileSpec(path).FileExists())
        return;
    // The first attributes given for a path stay; to replace them, remove the entry first.
    m_pendingAttributes.emplace(path, attributes);
}

CStr CMainFrameBase::GetPendingFileAttribute(const CStr& path, WORD id) const {
    const auto found = m_pendingAttributes.find(path);
    return found == m_pendingAttributes.end() ? CStr() : found->second.GetAttributeText(id);
}

void CMainFrameBase::RemovePendingFileAttributes(const CStr& path) {
    m_pendingAttributes.erase(path);
}

CStr CMainFrameBase::GetFileStatusName(int status) {
    // Files of the older format keep low- and high-pressure data as 256 and 512.
    const int code = MapStatusCode(status);
    // The table is searched with the mapped code: 4 finds string 1508, and a code not listed gives
    // an empty name.
    for (const SStatusName& entry : kStatusNames) {
        if (entry.status == code)
            return CStr(FormatFromResource(entry.stringId));
    }
    return CStr();
}

void CMainFrameBase::OnSampleFileWritten(const CFileSpec& spec) {
    CFileSubsystem* files = GetFileSubsystem();
    ISampleServices* samples = GetSampleServices();
    // The flag stops a write made below from entering this method again and rewriting the defaults
    // without end.
    if (m_inWrittenSample || !files || !samples)
        return;
    for (const auto& [kind, masks] : m_sampleKinds) {
        CCoordSubset* defaults = files->GetDefaultObject(kind);
        // Only kinds whose default object lives in the file just written are brought up to date.
        if (!defaults || defaults->GetFileSpec() != spec)
            continue;
        // The sequence is refreshed before the write, so that the file receives the new state.
        samples->RefreshIdentifierSequence(*defaults);
        m_inWrittenSample = true;
        defaults->WriteToFile(CFileSpec());
        m_inWrittenSample = false;
    }
}
