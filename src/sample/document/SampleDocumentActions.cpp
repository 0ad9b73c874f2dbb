/*
 * Carries out the actions that change a sample document as a whole. Importing a file and applying
 * a method share one pattern: save the parts and the number, let the sample read the file into its
 * live parts, then either put back what must stay the sample's own or restore everything and post
 * the error. ApplyChosenMethod sits on top: it takes the file from the combo and decides from the
 * window whether the sample keeps its identification texts. The snapshot has to be taken before
 * the read, which overwrites the parts in place.
 */
#include "sample/document/SampleDocumentActions.h"

#include "core/catalogue/FileSubsystem.h"
#include "core/runtime/UserMessage.h"
#include "forms/editors/Container.h"
#include "forms/files/FileSelector.h"
#include "forms/files/FileTypeTable.h"
#include "forms/files/MethodCombo.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/document/T2Sample.h"
#include "sample/info/SampleInfoStrings.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/log/SampleLog.h"
#include "sample/material/T2MaterialProp.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "sample/report/T2ReportOptions.h"

#include <boost/format.hpp>

#include <array>
#include <cerrno>
#include <sstream>

namespace {

constexpr int kSampleFileRecord = 3;
constexpr int kDataFolderSelector = 1;
// Samples of every status are offered.
constexpr int kAnyStatus = 62;
constexpr UINT kIdsImportTitle = 1613;
constexpr UINT kIdsImportButton = 2430;

constexpr UINT kIdsMethodNotApplied = 5180;
// Identification texts 1 to 3 carry the sample's number.
constexpr int kNumberedTexts = 3;

// The default object's file is shown under a fixed label; any other file, or a missing default
// object, gives the display path.
CStr MethodName(const CT2Sample& sample, const CFileSpec& spec) {
    CFileSubsystem* files = GetFileSubsystem();
    const CCoordSubset* defaults = files ? files->GetDefaultObject(sample.GetSubsetType()) : nullptr;
    if (defaults && spec == defaults->GetFileSpec())
        return CStr(kIdsDefaultMethod);
    return spec.GetDisplayPath();
}

// The first nonzero code wins, in the order sample, information, conditions, report options,
// penetrometer. With 0 for the sample and the information and 5 for the conditions, 5 is posted
// and later parts are not asked.
void PostReadError(CT2Sample& sample, const CFileSpec& spec) {
    int error = sample.GetFileError();
    for (CCoordSubset* part : {static_cast<CCoordSubset*>(sample.GetT2SampleInfo()),
                               static_cast<CCoordSubset*>(sample.GetAnalysisCond()),
                               static_cast<CCoordSubset*>(sample.GetReportOptions()),
                               static_cast<CCoordSubset*>(sample.GetPenetrometerProp())}) {
        if (error == 0 && part)
            error = part->GetFileError();
    }
    // A failure that left no code anywhere is reported as EIO, so the message never carries 0.
    PostFileErrorMessage(error != 0 ? error : EIO, spec);
}

std::array<CStr, kNumberedTexts> IdentTexts(const CT2SampleInfo& info) {
    std::array<CStr, kNumberedTexts> texts;
    // The texts are numbered from 1 and the array from 0: text 3 goes to texts[2]. SetIdentTexts
    // uses the same shift.
    for (int n = 1; n <= kNumberedTexts; ++n)
        texts[n - 1] = info.GetIdentText(n);
    return texts;
}

void SetIdentTexts(CT2SampleInfo& info, const std::array<CStr, kNumberedTexts>& texts) {
    for (int n = 1; n <= kNumberedTexts; ++n)
        info.SetIdentText(n, texts[n - 1]);
}

} // namespace

// Keeps plain pointers beside the bytes, so the sample and its parts must outlive the snapshot and
// must not be replaced by new objects before Restore.
CSamplePartsSnapshot::CSamplePartsSnapshot(CT2Sample& sample) {
    std::vector<CCoordSubset*> parts{sample.GetT2SampleInfo(),     sample.GetMaterialProp(),
                                     sample.GetPenetrometerProp(), sample.GetAnalysisCond(),
                                     sample.GetReportOptions(),    &sample.GetIdControl()};
    for (CCoordSubset* part : parts) {
        // A sample that did not open completely lacks some parts; those are left out and Restore
        // never meets a null.
        if (!part)
            continue;
        std::ostringstream bytes(std::ios::binary);
        part->Write(bytes);
        m_parts.push_back(SPart{part, bytes.str()});
    }
}

// Reads the bytes back into the same objects, so pointers and references to the parts held
// elsewhere stay valid.
void CSamplePartsSnapshot::Restore() {
    for (SPart& entry : m_parts) {
        std::istringstream bytes(entry.bytes, std::ios::binary);
        entry.part->Read(bytes);
    }
}

bool ImportSampleParts(CT2Sample& sample, const CFileSpec& spec) {
    CT2SampleInfo* info = sample.GetT2SampleInfo();
    if (!info)
        return false;
    CSamplePartsSnapshot snapshot(sample);
    const DWORD sequence = sample.GetIdControl().GetSequence();
    const std::array<CStr, kNumberedTexts> texts = IdentTexts(*info);
    if (sample.ImportFromFile(spec, 0)) {
        // The other sample lends its settings, not its identity: two samples would share its ID.
        SetIdentTexts(*info, texts);
        return true;
    }
    snapshot.Restore();
    // Set after Restore, which also reads the numbering back: the number ends at its value from
    // before the import.
    sample.GetIdControl().SetSequence(sequence);
    PostReadError(sample, spec);
    return false;
}

bool ApplyMethodToSample(CT2Sample& sample, const CFileSpec& spec, bool keepIdentity) {
    CT2SampleInfo* info = sample.GetT2SampleInfo();
    if (!info)
        return false;
    // A method sets a sample up for its analysis; one that holds data keeps the settings it was
    // measured or entered with.
    if (sample.GetStatus() != SAMPLE_NO_DATA) {
        PostUserMessage(CStr(FormatFromResource(kIdsMethodNotApplied) % MethodName(sample, spec) %
                             sample.GetFileSpec().GetFileName()));
        return false;
    }
    // Everything to be kept is copied before the import, because the sample's import also reads
    // the method file's numbering into this same control.
    CSamplePartsSnapshot snapshot(sample);
    NewSampleIDControl& numbering = sample.GetIdControl();
    const DWORD sequence = numbering.GetSequence();
    const CStr mask = numbering.GetMask();
    const std::array<CStr, kNumberedTexts> texts = IdentTexts(*info);
    if (!sample.ImportFromFile(spec, 0)) {
        snapshot.Restore();
        numbering.SetSequence(sequence);
        PostReadError(sample, spec);
        return false;
    }
    // The sample keeps the number it was given when it was made: a number is drawn only for a new
    // sample, and drawn once, or two samples would share it.
    numbering.SetMask(mask);
    // If the sample has number 12 and the method file stores 40, the import leaves 40 and this
    // returns it to 12. It must come before ApplyMethodGeneratedID below, which puts the sample's
    // number into the method's texts.
    numbering.SetSequence(sequence);
    sample.TakeMethodText(spec);
    if (keepIdentity)
        SetIdentTexts(*info, texts);
    else
        sample.ApplyMethodGeneratedID();
    return true;
}

bool ApplyChosenMethod(CT2Sample& sample, CMethodCombo& combo, CContainer* window) {
    CFileSpec chosen;
    // Without a selected file nothing has been changed, so there is no method text to put back.
    if (!combo.GetSelectedFile(chosen, false))
        return false;
    // A sample that was saved is identified already; a new one takes the method's identification
    // texts with its own number.
    CContainer* root = window ? window->GetRoot() : nullptr;
    // Without a window the sample counts as saved and keeps its texts; only a root window that is
    // untitled lets the method's texts in.
    const bool saved = !root || !root->IsUntitled();
    if (ApplyMethodToSample(sample, chosen, saved))
        return true;
    // The list showed the choice before it was applied: the sample names its method as before.
    if (CT2SampleInfo* info = sample.GetT2SampleInfo())
        info->SetMethodText(combo.GetTextBeforeChoice());
    return false;
}

bool ChooseSampleFileToImport(CWnd* parent, CFileSpec& chosen) {
    const FileTypeRecord* base = FindFileTypeRecord(kSampleFileRecord);
    if (!base)
        return false;
    // Changes a copy: the record in the file type table stays as it is for other dialogs.
    FileTypeRecord record = *base;
    record.title = CStr(kIdsImportTitle);
    record.okLabel = CStr(kIdsImportButton);
    record.multiSelect = 0;
    record.mustExist = 1;
    CFileSubsystem* files = GetFileSubsystem();
    CFileSelectorInfo* info = files ? &files->FindSelectorInfo(kDataFolderSelector) : nullptr;
    // Without selector information the starting folder is empty and the path holds the pattern
    // alone.
    CFileSpec start(info ? info->GetFolder() : CStr());
    start.SetNameFromPath(CStr(u"*.SMP"));
    CFileSelector selector(record, start.GetPath(), info, kAnyStatus, CStr(), parent);
    selector.AddFileTypeByMask(CStr(u"*.SMP"));
    // A cancelled dialog and an empty path are treated alike, and the caller's chosen is left
    // untouched.
    if (!selector.Run() || selector.GetSelectedPath().IsEmpty())
        return false;
    chosen = CFileSpec(selector.GetSelectedPath());
    return true;
}

bool AddOperatorLogEntry(CSampleBase& sample, CWnd* parent) {
    // The shared pointer keeps the log alive while the entry dialog is open; a sample without a
    // log gives false.
    const std::shared_ptr<CSampleLog> log = sample.GetSampleLog();
    return log && log->AddUserEntry(parent);
}
