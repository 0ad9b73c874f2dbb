/*
 * Keeps a penetrometer record and its copied blank curve in step with a file that a run and other
 * holders may have open at once. CheckWriteAccess asks the other holders through the hub, OnQuery
 * answers for this one, and the resulting m_writeProtected decides whether WriteSubset goes
 * through. A save made in run-write status notifies the subset key, upon which an exclusive holder
 * rereads the file in OnNotify. LoadBlankCorrection turns the points of a blank, opened by the
 * function behind Opener(), into stem readings in m_blankCurve. ReadBody and WriteBody have to
 * agree on the order of the fields.
 */
#include "sample/measured/T2PenetrometerProp.h"

#include "core/catalogue/BaseRequest.h"
#include "core/catalogue/FileManager.h"
#include "core/catalogue/Hub.h"
#include "core/catalogue/SubsetFactory.h"
#include "core/data/ByteStream.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/SubsetFile.h"
#include "forms/editors/Container.h"
#include "forms/views/DialogFont.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/ReportTableData.h"
#include "sample/conditions/ReportValueLine.h"
#include "sample/measured/MeasuredStrings.h"
#include "sample/measured/T2CollectedData.h"
#include "sample/measured/editors/PenPropEditor.h"

#include <boost/format.hpp>

#include <utility>

namespace {

constexpr int kLegacyNameBytes = 41;
constexpr int kLegacyDescriptionBytes = 51;
constexpr int kFactoryPrecedence = 2;
// Volume is stem reading times constant times this factor: a reading of -50 with a constant of 10
// gives 0.5. The sign makes a falling reading a rising volume.
constexpr double kReadingToVolume = -0.001;

const WCHAR* const kDefaultName = u"##### - 0 cc Bulb, 0.000 cc MMV, Solid";

// A root with the collected data of a sample file and nothing else: enough for the blank's points.
class CBlankSampleRoot : public CCoordSubset {
public:
    // m_collected stays null when the file cannot be bound or lists no collected data.
    // OpenPointsOnlyBlank tests just that pointer, so nothing here reports an error by itself.
    CBlankSampleRoot(Hub* hub, const CFileSpec& spec) : CCoordSubset(hub, spec, HUB_READ, 1) {
        BindNoRead();
        if (IsBound() && GetSubsetFile()->GetSubsetTypes().count(kCollectedDataType) != 0)
            m_collected = std::make_unique<CT2CollectedData>(this);
    }
    // The child was built on this object, so it is released before the base part is torn down.
    ~CBlankSampleRoot() override { m_collected.reset(); }
    WORD GetSubsetType() const override { return 625; }
    void Clear() override {}
    std::size_t GetSize() const override { return 1; }
    const CT2CollectedData* GetCollected() const { return m_collected.get(); }

private:
    std::unique_ptr<CT2CollectedData> m_collected;
};

class CPointsOnlyBlank : public IBlankSampleFile {
public:
    explicit CPointsOnlyBlank(std::unique_ptr<CBlankSampleRoot> root) : m_root(std::move(root)) {}
    // The points still belong to m_root, so the result may be used only while this object lives.
    // The other fields keep their defaults; the zero mass makes LoadBlankCorrection leave the
    // volumes undivided. The root must have collected data, which OpenPointsOnlyBlank checks
    // before it builds this object.
    SBlankSample GetBlank() const override {
        SBlankSample blank;
        blank.points = &m_root->GetCollected()->GetIntrusionData();
        return blank;
    }

private:
    std::unique_ptr<CBlankSampleRoot> m_root;
};

std::unique_ptr<IBlankSampleFile> OpenPointsOnlyBlank(const CFileSpec& spec) {
    CFileManager* catalogue = GetFileCatalogue();
    if (catalogue == nullptr)
        return nullptr;
    auto root = std::make_unique<CBlankSampleRoot>(catalogue, spec);
    if (root->GetCollected() == nullptr)
        return nullptr;
    return std::make_unique<CPointsOnlyBlank>(std::move(root));
}

// The opener sits in a function-local static, so it is initialised at first use whatever the
// start-up order of other files. It is returned by reference because SetBlankSampleOpener replaces
// it in place.
BlankSampleOpener& Opener() {
    static BlankSampleOpener opener = OpenPointsOnlyBlank;
    return opener;
}

} // namespace

CStr CorrectionTypeText(WORD type) {
    switch (type) {
    case CORRECTION_BLANK_RUN:
        return CStr(kIdsCorrectionBlank);
    case CORRECTION_CALCULATED:
        return CStr(kIdsCorrectionCalculated);
    case CORRECTION_NONE:
        return CStr(kIdsCorrectionNone);
    default:
        return CStr();
    }
}

// The defaults go in before Bind, so a file without this subset still leaves a complete set of
// properties. Access is checked after it, because the check works with the file and subset keys.
// The stand-alone constructor makes no such check.
CT2PenetrometerProp::CT2PenetrometerProp(CCoordSubset* parent) : CCoordSubset(parent) {
    SetDefaults();
    Bind();
    CheckWriteAccess();
}

CT2PenetrometerProp::CT2PenetrometerProp(Hub* hub, const CFileSpec& spec, int mode)
    : CCoordSubset(hub, spec, mode, 1) {
    SetDefaults();
    Bind();
}

CT2PenetrometerProp::CT2PenetrometerProp(Hub* hub) : CCoordSubset(hub) {
    SetDefaults();
}

// Returns the opener that was in force, so a caller can put it back later. A null argument
// reinstates the points-only opener, which keeps Opener() callable at any time.
BlankSampleOpener CT2PenetrometerProp::SetBlankSampleOpener(BlankSampleOpener opener) {
    return std::exchange(Opener(), opener ? opener : OpenPointsOnlyBlank);
}

// Also serves as Clear(). It leaves m_writeProtected as it is: emptying the properties does not
// give the right to write them.
void CT2PenetrometerProp::SetDefaults() {
    m_name = CStr(kDefaultName);
    m_constant = DPenConstant();
    m_assemblyMass = DAssemblyMass();
    m_penVolume = DPenVolume();
    m_stemVolume = DPenStemVolume();
    m_headPressure = DPenHeadPress();
    m_correctionType = CORRECTION_NONE;
    ClearBlank();
}

// Leaves m_correctionType alone, so callers set the type themselves: SetDefaults to none before
// the call, LoadBlankCorrection to blank run at its end.
void CT2PenetrometerProp::ClearBlank() {
    m_blankDescription = CStr(kIdsNoBlankDescription);
    m_blankFile = CFileSpec();
    m_blankCurve.Clear();
    m_volumesNotPerGram = 1;
}

// The 44 bytes are the fixed part of the body: two WORDs (4) and five doubles (40). A fixed field
// added to WriteBody has to be counted here too.
std::size_t CT2PenetrometerProp::GetSize() const {
    return 1 + m_name.GetStreamSize() + m_blankDescription.GetStreamSize() + m_blankFile.GetSize() +
           static_cast<std::size_t>(m_blankCurve.GetStreamSize()) + 44;
}

// Accepts three layouts. Versions 1 and 2 hold narrow text of fixed length, version 1 lacks the
// blank description and the per-gram flag, and version 3 is the one WriteBody produces. Returns 0
// on failure; the name, type and description may have been replaced by then.
WORD CT2PenetrometerProp::ReadBody(std::istream& is) {
    const BYTE version = GetVersionByte();
    if (version == 3)
        m_name.Read(is);
    else
        m_name.ReadNarrow(is, kLegacyNameBytes);
    NStream::Read(is, m_correctionType);
    if (version == 3)
        m_blankDescription.Read(is);
    else if (version == 2)
        m_blankDescription.ReadNarrow(is, kLegacyDescriptionBytes);
    if (version >= 2)
        NStream::Read(is, m_volumesNotPerGram);
    // The five values are collected first and assigned only if the stream is still good, so a body
    // cut short does not leave some of them new and some old. Their order is that of WriteBody.
    double values[5] = {};
    for (double& value : values)
        NStream::Read(is, value);
    if (!is)
        return 0;
    m_constant.SetValue(values[0]);
    m_assemblyMass.SetValue(values[1]);
    m_penVolume.SetValue(values[2]);
    m_stemVolume.SetValue(values[3]);
    m_headPressure.SetValue(values[4]);
    if (m_blankFile.Read(is) == 0)
        return 0;
    // No curve is read from a version 1 body. The blank's file spec had to be read to get past it,
    // and is dropped here so that it does not name a blank whose points are absent.
    if (version == 1) {
        ClearBlank();
        return 1;
    }
    // The old point records of the blank are converted with these same properties.
    return m_blankCurve.Read(is, *this) ? 1 : 0;
}

WORD CT2PenetrometerProp::WriteBody(std::ostream& os) {
    m_name.Write(os);
    NStream::Write(os, m_correctionType);
    m_blankDescription.Write(os);
    NStream::Write(os, m_volumesNotPerGram);
    for (double value : {m_constant.GetValue(), m_assemblyMass.GetValue(), m_penVolume.GetValue(),
                         m_stemVolume.GetValue(), m_headPressure.GetValue()})
        NStream::Write(os, value);
    // The file spec goes before the curve, as ReadBody expects. The final test of the stream also
    // catches a failure in the earlier writes, which are not tested one by one.
    if (m_blankFile.Write(os) == 0)
        return 0;
    return m_blankCurve.Write(os) && os ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Two holders of one file

bool CT2PenetrometerProp::IsOwnSubsetKey(const CHubKey& key) const {
    // An unbound copy has an empty key, and without the first test it would take an empty key from
    // the hub for its own.
    return !GetSubsetKey().IsEmpty() && key == GetSubsetKey();
}

// Only ever sets m_writeProtected; a caller that wants a fresh answer clears the flag first, as
// FollowLetGo and WriteSubset do. Without a hub or a file key there is no other holder to ask, and
// the flag stays as it was.
void CT2PenetrometerProp::CheckWriteAccess() {
    Hub* hub = GetHub();
    if (hub == nullptr || GetFileKey().IsEmpty())
        return;
    // A copy that is not registered under its key cannot put the question, and counts as refused.
    // The holder in run-write status is exempt from the outcome: it is the one the others give way
    // to.
    const bool registered = !GetSubsetKey().IsEmpty() && hub->IsRegistered(this, GetSubsetKey());
    CBaseRequest request(kCollectedWriteAccess, 0, 0);
    const bool refused = !registered || hub->Query(this, GetSubsetKey(), request) == HUB_REFUSE;
    if (refused && GetFileStatus() != kRunWriteStatus)
        m_writeProtected = 1;
}

// The other side of CheckWriteAccess. An objection or other answer from the base class stands;
// this class speaks only for its own key and only on write access.
int CT2PenetrometerProp::OnQuery(const CHubKey& key, CBaseRequest& request) {
    const int answer = CCoordSubset::OnQuery(key, request);
    if (answer != HUB_NO_OBJECTION || request.GetKind() != kCollectedWriteAccess || !IsOwnSubsetKey(key))
        return answer;
    const int status = GetFileStatus();
    // A run refuses everyone, and an exclusive holder refuses as long as it may write itself. A
    // protected exclusive copy accepts, so two copies that both wait for a run do not go on
    // blocking each other after it.
    if (status == kRunWriteStatus || (status == HUB_EXCLUSIVE && !IsWriteProtected()))
        return HUB_REFUSE;
    return HUB_ACCEPT;
}

void CT2PenetrometerProp::FollowLetGo(CSubsetFile* file) {
    if (file == nullptr)
        return;
    m_writeProtected = 0;
    CheckWriteAccess();
    // Shown read-only while protected, the copy holds no edit of its own that this read could drop.
    ReadSubset(file);
    // Sent after the read, so that whoever reacts to it finds the new values in the properties.
    CBaseRequest reloaded(kCollectedReloaded, 0, 0);
    if (Hub* hub = GetHub(); hub && !GetSubsetKey().IsEmpty())
        hub->Notify(this, GetSubsetKey(), reloaded);
}

void CT2PenetrometerProp::OnNotify(const CHubKey& key, CBaseRequest& event) {
    // Only an exclusive holder follows another holder's save. The notice comes from WriteSubset in
    // run-write status, once the file has been written.
    if (event.GetKind() != kCollectedWriteAccess || !IsOwnSubsetKey(key) || GetFileStatus() != HUB_EXCLUSIVE)
        return;
    if (CSubsetFile* file = GetSubsetFile())
        ReadSubset(file);
    CBaseRequest reloaded(kCollectedReloaded, 0, 0);
    if (Hub* hub = GetHub())
        hub->Notify(this, key, reloaded);
}

bool CT2PenetrometerProp::WriteSubset(CSubsetFile* file) {
    if (file == nullptr)
        return false;
    // Asked anew at every save of a sample's copy: a run may have let the file go without a word,
    // or taken it again since it let go. Lifted, a protected copy first reads what that holder
    // left in the file; its editors showed it read-only meanwhile, so no edit of the operator's is
    // read over. Refused, the copy keeps what the operator changed, and the operator hears why.
    const bool wasProtected = IsWriteProtected();
    if (GetParent() != nullptr && GetFileStatus() != kRunWriteStatus) {
        m_writeProtected = 0;
        CheckWriteAccess();
    }
    if (wasProtected && !IsWriteProtected())
        ReadSubset(file);
    if (IsWriteProtected()) {
        PostUserMessage(CStr(FormatFromResource(kIdsPenNotSaved) % file->GetFileSpec().GetDisplayPath()));
        return false;
    }
    const bool written = CCoordSubset::WriteSubset(file);
    // Sent only after a successful write, because the receivers read the file again at once.
    if (written && GetFileStatus() == kRunWriteStatus && GetHub() != nullptr && !GetSubsetKey().IsEmpty()) {
        CBaseRequest notice(kCollectedWriteAccess, 0, 0);
        GetHub()->Notify(this, GetSubsetKey(), notice);
    }
    if (GetParent() != nullptr || !written)
        return written;
    // A sample's copy is finished above; a stand-alone document also needs its file attributes.
    // The announcement waits for them, so listeners never hear of a file whose commit failed.
    if (!CommitStandAloneAttributes(*file, kPenetrometerFileType, CStr(u"PenProp"), m_name))
        return false;
    AnnounceWritten(file->GetFileSpec());
    return true;
}

void CT2PenetrometerProp::AnnounceWritten(const CFileSpec& spec) {
    Hub* hub = GetHub();
    if (hub == nullptr)
        return;
    // The registration lasts just for this one notice. The key is shared by all penetrometer
    // files, so the notice itself carries the spec that tells them apart.
    const CHubKey key = hub->Register(this, kPenetrometerFileType, CStr(kPenetrometerWrittenKey), HUB_READ);
    if (key.IsEmpty())
        return;
    CPenetrometerWritten notice(spec, m_name, m_penVolume.GetValue(), m_assemblyMass.GetValue());
    hub->Notify(this, key, notice);
    hub->Unregister(this, key);
}

// ---------------------------------------------------------------------------------------------
// Blank correction

bool CT2PenetrometerProp::LoadBlankCorrection(const CFileSpec& spec, bool showMessages) {
    // The opened blank has to live until the call below returns, since the points in SBlankSample
    // are only pointed to. The curve is copied there, and the file can then go.
    std::unique_ptr<IBlankSampleFile> blank = Opener()(spec);
    if (!blank) {
        if (showMessages)
            PostUserMessage(CStr(FormatFromResource(kIdsBlankNotOpened) % spec.GetDisplayPath()));
        return false;
    }
    return LoadBlankCorrection(blank->GetBlank(), spec, showMessages);
}

bool CT2PenetrometerProp::LoadBlankCorrection(const SBlankSample& blank, const CFileSpec& spec,
                                              bool showMessages) {
    // The search for one included point with a pressure above zero comes before any change, so a
    // useless blank leaves the present correction intact. A null source ends up in the same
    // refusal.
    const CIntrusionData* source = blank.points;
    bool usable = false;
    for (WORD i = 0; source && i < source->GetPointCount() && !usable; ++i)
        usable = source->GetPressure(i, *this) > 0 && !source->IsExcluded(i);
    if (!usable) {
        if (showMessages)
            PostUserMessage(CStr(FormatFromResource(kIdsBlankNoPoint) % spec.GetDisplayPath()));
        return false;
    }
    ClearBlank();
    m_blankFile = spec;
    m_blankDescription = blank.description;
    // With a known sample mass the curve is kept per gram: 0.03 from a blank of 0.5 becomes 0.06.
    // With a mass of zero the volumes stay whole, m_volumesNotPerGram stays 1 as ClearBlank set
    // it, and the blank's rule on reversals is not applied.
    double divisor = 1.0;
    bool reversalsAllowed = true;
    if (blank.sampleMass != 0) {
        divisor = blank.sampleMass;
        m_volumesNotPerGram = 0;
        reversalsAllowed = blank.reversalsAllowed;
    }
    bool adjusted = false;
    bool havePrevious = false;
    double previousVolume = 0;
    double previousPressure = 0;
    for (WORD set = 0; set < source->GetMarkerCount(); ++set) {
        // The marker is the index the set's first copied point will get. Counting in the new curve
        // rather than the source keeps it right when points are skipped.
        m_blankCurve.AddMarker(m_blankCurve.GetPointCount());
        for (WORD j = 0; j < source->GetSetPointCount(set); ++j) {
            const double pressure = source->GetSetPressure(set, j, *this);
            // Zero pressure is kept here, although it does not count as usable in the search
            // above.
            if (pressure < 0 || source->IsExcludedInSet(set, j))
                continue;
            double volume = source->GetSetVolume(set, j, *this) / divisor;
            // A negative product means that volume and pressure moved in opposite directions.
            // After 0.020 at 100, a volume of 0.015 at 200 gives -0.005 * 100, so 0.020 is stored
            // instead. Equal pressures give zero and pass.
            if (!reversalsAllowed && havePrevious &&
                (volume - previousVolume) * (pressure - previousPressure) < 0) {
                volume = previousVolume;
                adjusted = true;
            }
            // The blank was measured in a table of the same limits: it cannot be longer.
            m_blankCurve.AddPoint(m_blankCurve.GetPointCount(), pressure,
                                  volume / (m_constant.GetValue() * kReadingToVolume), 0, false);
            // The volume as adjusted is remembered, so the next point is compared with what was
            // stored. The comparison carries on from one set into the next.
            previousVolume = volume;
            previousPressure = pressure;
            havePrevious = true;
        }
    }
    if (showMessages && adjusted)
        PostUserMessageId(kIdsBlankAdjusted);
    m_correctionType = CORRECTION_BLANK_RUN;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Report

CReportDataItemBase* CT2PenetrometerProp::AppendReportText(CReportTypeData* reportType, CReportModel* model,
                                                           CReportDataItemBase* previous) const {
    CSummaryTableBuilder table(reportType, previous, CStr(kIdsPenTitle), 75, 775, model);
    table.AddRowId(kIdsPenName, m_name);
    AddReportValueLine(table, CStr(kIdsPenAssemblyMass), m_assemblyMass);
    AddReportValueLine(table, CStr(kIdsPenVolume), m_penVolume);
    AddReportValueLine(table, CStr(kIdsPenConstant), m_constant);
    AddReportValueLine(table, CStr(kIdsPenStemVolume), m_stemVolume);
    AddReportValueLine(table, CStr(kIdsPenHeadPressure), m_headPressure);
    table.AddRowId(kIdsCorrectionType, CorrectionTypeText(m_correctionType));
    // The spec can still be filled when another correction is chosen, so the row depends on the
    // type and not on the spec.
    if (m_correctionType == CORRECTION_BLANK_RUN)
        table.AddRowId(kIdsPenBlankFile, m_blankFile.GetPath());
    return table.GetTable();
}

std::unique_ptr<CCoordSubset> CreateT2PenetrometerPropDocument(const CFileSpec& spec, int mode) {
    CFileManager* catalogue = GetFileCatalogue();
    if (catalogue == nullptr)
        return nullptr;
    return std::make_unique<CT2PenetrometerProp>(catalogue, spec, mode);
}

bool RegisterT2PenetrometerPropFactory() {
    return RegisterCoordSubsetFactory(kPenetrometerFileType, CreateT2PenetrometerPropDocument,
                                      kFactoryPrecedence);
}

// ---------------------------------------------------------------------------------------------
// Editors

bool CT2PenetrometerProp::OpenEditor(HWND parent) {
    // Both conditions are tested before the editor is created, so a false answer leaves nothing
    // behind in the window.
    auto* container = dynamic_cast<CContainer*>(parent);
    if (!container || !MeasureDialogTemplate(CPenPropEditor::kTemplate).ok)
        return false;
    new CPenPropEditor(CPenPropEditor::kTemplate, this, container);
    return true;
}

CContainer* CT2PenetrometerProp::OpenEditorFrame() {
    // Tested ahead of the base class, so that no empty frame appears when the editor's template
    // cannot be measured.
    if (!MeasureDialogTemplate(CPenPropEditor::kTemplate).ok)
        return nullptr;
    return CCoordSubset::OpenEditorFrame();
}
