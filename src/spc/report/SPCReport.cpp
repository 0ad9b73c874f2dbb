/*
 * Holds what an SPC report remembers between runs and gets a run started. ReadBody and WriteBody
 * mirror each other field by field, and GetSize must give the length they agree on; Clear sets the
 * starting values of a fresh definition. A save picks its route from who holds the target file:
 * the base's write, the report's own shared hold, or a separate open. Run settles the write-back
 * first and then hands the report to a print job on the deferred queue, so the caller gives the
 * report up whatever the answer is.
 */
#include "spc/report/SPCReport.h"

#include "core/catalogue/FileManager.h"
#include "core/catalogue/FileSubsystem.h"
#include "core/catalogue/Hub.h"
#include "core/data/ByteStream.h"
#include "core/storage/SubsetFile.h"
#include "reportsys/model/ReportModel.h"
#include "spc/report/SPCPrint.h"
#include "spc/report/SPCSaveMessageBox.h"
#include "spc/variables/SPCVarList.h"
#include "spc/variables/SPCWriteFailure.h"

namespace {

constexpr UINT kIdsDefaultTitle = 2297;
constexpr UINT kIdsDefinitionNotSaved = 19833;
// The report is bound in this mode and goes back to it after a save through its own hold.
constexpr int kReadMode = 3;
// The version byte, four flags and the logo's two sizes.
constexpr std::size_t kFixedBytes = 25;
constexpr const char16_t* kAskKey = u"AskAboutSPCWrite";
constexpr const char16_t* kWriteKey = u"WriteSPCRecalc";

CStr Flag(bool set) {
    return CStr(set ? u"1" : u"0");
}

} // namespace

CSPCReport::CSPCReport(const CFileSpec& file, std::unique_ptr<CBaseSPCVarList> list, CMakeSPCData* maker)
    : CSPCReport(GetFileCatalogue(), file, std::move(list), maker) {}

CSPCReport::CSPCReport(Hub* hub, const CFileSpec& file, std::unique_ptr<CBaseSPCVarList> list,
                       CMakeSPCData* maker)
    : CCoordSubset(hub, file, kReadMode, 0), m_list(std::move(list)), m_samples(maker) {}

CSPCReport::~CSPCReport() = default;

// The run's write-back decision and the kept destination are not part of the definition and stay
// as they are.
void CSPCReport::Clear() {
    showTitle = 1;
    m_title = CStr(kIdsDefaultTitle);
    showLogo = 1;
    logoFile = CStr(kDefaultLogo);
    logoHeight.SetValue(DBitmapHeight::Formatter().GetDefault());
    logoWidth.SetValue(DBitmapWidth::Formatter().GetDefault());
    destination.Clear();
    valueTable = 0;
    recalculate = 0;
    m_samples.Clear();
}

// Must match WriteBody to the byte. The fixed part is one version byte, four shorts (8) and two
// doubles (16), 25 in all; the texts, destination and sample list add their own lengths.
std::size_t CSPCReport::GetSize() const {
    return destination.GetSize() + m_title.GetStreamSize() + logoFile.GetStreamSize() + m_samples.GetSize() +
           kFixedBytes;
}

// Null entries are stepped over and the first match wins. The first value is compared as well,
// because the list may hold the same variable more than once with different starts.
const CBaseSPCVariable* CSPCReport::FindListVariable(const CBaseSPCVariable& stored) const {
    const CBaseSPCVarList& list = GetVariableList();
    for (WORD i = 0; i < list.GetCount(); ++i) {
        const CBaseSPCVariable* candidate = list.GetVariable(i);
        if (candidate && candidate->IsSameVariable(stored) && candidate->GetFirst() == stored.GetFirst())
            return candidate;
    }
    return nullptr;
}

// The flags, texts and sizes are read into locals, so a stream that breaks off among them leaves
// the old header settings in place. The destination is read directly into the member and has
// changed by then.
WORD CSPCReport::ReadBody(std::istream& is) {
    short flags[4] = {};
    double sizes[2] = {};
    CStr title;
    CStr logo;
    if (destination.Read(is) == 0 || !NStream::Read(is, flags[0]))
        return 0;
    title.Read(is);
    if (!NStream::Read(is, flags[1]))
        return 0;
    logo.Read(is);
    if (!NStream::Read(is, flags[2]) || !NStream::Read(is, flags[3]) || !NStream::Read(is, sizes[0]) ||
        !NStream::Read(is, sizes[1]))
        return 0;
    showTitle = flags[0];
    m_title = title;
    showLogo = flags[1];
    logoFile = logo;
    valueTable = flags[2];
    recalculate = flags[3];
    logoHeight.SetValue(sizes[0]);
    logoWidth.SetValue(sizes[1]);
    // The sample list comes last in the stream; if it fails, the header settings above have
    // already been taken over.
    return is && m_samples.Read(is) != 0 ? 1 : 0;
}

// The order here is the stored format and has to stay that of ReadBody. Single writes are not
// tested, since a stream that has failed stays failed until the test at the end.
WORD CSPCReport::WriteBody(std::ostream& os) {
    destination.Write(os);
    NStream::Write(os, showTitle);
    m_title.Write(os);
    NStream::Write(os, showLogo);
    logoFile.Write(os);
    NStream::Write(os, valueTable);
    NStream::Write(os, recalculate);
    NStream::Write(os, logoHeight.GetValue());
    NStream::Write(os, logoWidth.GetValue());
    return os && m_samples.Write(os) != 0 ? 1 : 0;
}

bool CSPCReport::WriteToFile(const CFileSpec& spec) {
    if (!IsBound())
        return false;
    const CSubsetFile* own = GetSubsetFile();
    // A null spec stands for the own file; otherwise the paths are compared without regard to
    // case.
    const bool ownSpec =
        spec.IsNull() || (own && spec.GetPath().CompareNoCase(own->GetFileSpec().GetPath()) == 0);
    // With exclusive hold already in hand there is no mode to change, so the base's write is
    // enough.
    if (ownSpec && GetFileStatus() == HUB_EXCLUSIVE)
        return CCoordSubset::WriteToFile(spec);
    if (ownSpec)
        return WriteThroughOwnHold();
    auto* catalogue = dynamic_cast<CFileManager*>(GetHub());
    CSubsetFile* target = catalogue ? catalogue->OpenFile(this, spec, HUB_EXCLUSIVE, 0) : nullptr;
    if (!target)
        return false;
    // Commit is reached only when the subset was written. The target is released in either case,
    // or the catalogue would go on counting this report as a holder.
    const bool written = WriteSubset(target) && target->Commit();
    catalogue->ReleaseFile(this, target);
    return written;
}

// The manager's variable list edits the SPC file exclusively for as long as the program runs, so
// the catalogue would refuse a second editing open of it. The report already shares that open
// file: it asks the other holders for the editing mode through the hub (the list agrees), writes
// its own subset into the file it holds and drops back to reading.
bool CSPCReport::WriteThroughOwnHold() {
    CSubsetFile* own = GetSubsetFile();
    Hub* hub = GetHub();
    if (!own || !hub)
        return false;
    const CHubKey key = GetFileKey();
    // An empty answer means that the exclusive mode was refused; nothing has been changed then, so
    // there is no mode to drop back from.
    if (hub->Register(this, key.kind, key.name, HUB_EXCLUSIVE).IsEmpty())
        return false;
    // A definition that did not reach the file is given up there, so that the list's saves into the
    // same file go on.
    const bool written = own->RollbackUnless(WriteSubset(own) && own->Commit());
    // Runs after a failed write too, so that the report does not keep the exclusive mode.
    hub->SetStatus(this, key, kReadMode);
    return written;
}

bool CSPCReport::SaveDefinition() {
    if (WriteToFile(GetFileSpec()))
        return true;
    TellSPCWriteFailure(kIdsDefinitionNotSaved, *this);
    return false;
}

// The decision starts from 0, so an answer from an earlier run cannot carry over when the flag is
// off or there is no file subsystem.
void CSPCReport::DecideWriteBack(CWnd* parent) {
    writeBack = 0;
    if (recalculate == 0)
        return;
    CFileSubsystem* files = GetFileSubsystem();
    if (!files)
        return;
    CIniFile& ini = files->GetIni();
    // Both settings start as 1: with neither key stored, the question is asked.
    int ask = 1;
    int write = 1;
    ini.GetInt(INI_PUBLIC, CStr(kAskKey), ask, 1);
    ini.GetInt(INI_PUBLIC, CStr(kWriteKey), write, 1);
    if (ask != 0) {
        CSPCSaveMessageBox question(parent);
        write = question.RunModal() ? 1 : 0;
        // The ask key holds the opposite of the tick: "do not ask again" stores 0, and later runs
        // then take the stored write answer without a question.
        ini.WriteString(INI_PUBLIC, CStr(kAskKey), Flag(!question.DoNotAskAgain()));
        ini.WriteString(INI_PUBLIC, CStr(kWriteKey), Flag(write != 0));
    }
    writeBack = write != 0 ? 1 : 0;
}

bool CSPCReport::Run(std::unique_ptr<CSPCReport> report, CWnd* parent) {
    CFileSubsystem* files = GetFileSubsystem();
    if (!report || !files)
        return false;
    report->DecideWriteBack(parent);
    // The job takes report and model over; the raw pointer is for the queue, which owns the job
    // once Post has accepted it.
    auto* job = new CSPCPrint(std::move(report), std::make_unique<CReportModel>());
    if (files->GetQueue4().Post(job))
        return true;
    // A refused job is in no queue, so it is discarded here, and the report and the model go with
    // it.
    job->Discard();
    return false;
}
