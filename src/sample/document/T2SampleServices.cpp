#include "sample/document/T2SampleServices.h"
#include "sample/document/SampleEditorFrames.h"

#include "core/catalogue/FileSubsystem.h"
#include "reportsys/output/BatchOutputs.h"
#include "sample/document/T2Sample.h"

namespace {

CSampleBase* AsSample(CCoordSubset& document) {
    return dynamic_cast<CSampleBase*>(&document);
}

const CSampleBase* AsSample(const CCoordSubset& document) {
    return dynamic_cast<const CSampleBase*>(&document);
}

CSampleBase* DefaultSampleOf(WORD type) {
    CFileSubsystem* files = GetFileSubsystem();
    return files ? dynamic_cast<CSampleBase*>(files->GetDefaultObject(type)) : nullptr;
}

} // namespace

bool CT2SampleServices::IsSample(const CCoordSubset& document) const {
    return AsSample(document) != nullptr;
}

CStr CT2SampleServices::GetNextFreeSampleName(WORD type, const CStr& folder) {
    if (!DefaultSampleOf(type))
        return CStr();
    CFileSpec spec(CStr(u"*.SMP"));
    spec.SetFolder(folder);
    // Advances the default sample's sequence past every name already taken in that folder.
    OpenDocumentFile(spec, type);
    // A sequence that gave no name leaves the mask, which names no file.
    if (spec.GetName().IsEmpty() || spec.GetName().Find(u'*') >= 0)
        return CStr();
    return spec.GetFileName();
}

CStr CT2SampleServices::GetNextFreeSampleNameAmong(WORD type, const CStr& folder, const TTakenName& taken) {
    CSampleBase* defaults = DefaultSampleOf(type);
    if (!defaults)
        return CStr();
    CFileSpec spec(CStr(u"*.SMP"));
    spec.SetFolder(folder);
    // The default sample's sequence advances past every name the folder holds, as a look at each
    // file would have it, and saves itself at each step.
    const CStr idTemplate = defaults->GetIdControl().GetIDTemplate();
    spec.SetName(defaults->AssignSampleID(false, idTemplate));
    CFileSpec tried;
    while (taken(spec.GetFileName()) && spec != tried) {
        tried = spec;
        spec.SetName(defaults->AssignSampleID(true, idTemplate));
    }
    if (spec.GetName().IsEmpty() || spec.GetName().Find(u'*') >= 0)
        return CStr();
    return spec.GetFileName();
}

bool CT2SampleServices::TakeNextIdentifier(WORD type, CCoordSubset& document) {
    CSampleBase* sample = AsSample(document);
    CSampleBase* defaults = DefaultSampleOf(type);
    if (!sample || !defaults || sample == defaults)
        return false;
    // The new sample takes the number the default proposes now; the default then moves on and
    // saves itself, so that the next new sample never gets the same number.
    sample->CopyIdSequence(defaults->GetIdControl());
    sample->ApplyGeneratedID(CStr());
    defaults->AssignSampleID(true, defaults->GetIdControl().GetIDTemplate());
    return true;
}

void CT2SampleServices::RefreshIdentifierSequence(CCoordSubset& document) {
    // Its file was just written: what the numbering shows follows the number it now holds.
    if (CSampleBase* sample = AsSample(document))
        sample->GetIdControl().RefreshDisplayText();
}

void CT2SampleServices::RefreshInformationFields(CCoordSubset& document) {
    if (CSampleBase* sample = AsSample(document))
        sample->ApplyGeneratedID(CStr());
}

int CT2SampleServices::GetSampleStatus(const CCoordSubset& document) const {
    const CSampleBase* sample = AsSample(document);
    return sample ? sample->GetStatus() : 0;
}

bool CT2SampleServices::HasReadFailed(const CCoordSubset& document) const {
    const auto* sample = dynamic_cast<const CT2Sample*>(&document);
    return sample && sample->IsDamaged();
}

void CT2SampleServices::PrepareForNewFile(CCoordSubset& document) {
    CSampleBase* sample = AsSample(document);
    if (!sample)
        return;
    // Saved as a default sample: its numbering is that of the default it now is.
    if (const CSampleBase* defaults = DefaultSampleOf(sample->GetSubsetType()))
        sample->CopyIdSequence(defaults->GetIdControl());
}

SSampleImportResult CT2SampleServices::Import(CCoordSubset& /*target*/, const CFileSpec& /*source*/) {
    // The porosimetry sample reads no foreign file format (its file import takes a method's
    // settings, which is no import of data): nothing is imported.
    return {};
}

bool CT2SampleServices::ReportSampleFiles(const std::vector<CFileSpec>& files, DWORD /*flags*/,
                                          const CReportDest& destination) {
    // One file: its messages come as they arise, as for a report asked for in its window.
    if (files.size() == 1)
        return OpenSampleFileAndApply(files.front(), destination, false);
    CBatchOutputs batch;
    for (const CFileSpec& file : files) {
        CStr failure;
        if (OpenSampleFileAndApply(file, batch.DestinationFor(destination, file), true, &failure))
            continue;
        if (failure.IsEmpty())
            batch.AddNotSent(file);
        else
            batch.AddFailure(failure);
    }
    batch.ShowFailures();
    return batch.GetFailures().empty();
}

void CT2SampleServices::SetWrittenSampleHandler(TWrittenSampleHandler handler) {
    m_writtenHandler = std::move(handler);
}

void CT2SampleServices::OnSampleSaved(const CFileSpec& /*sampleSpec*/, const CFileSpec& writtenSpec) {
    if (m_writtenHandler)
        m_writtenHandler(writtenSpec);
}

void InstallSampleServices() {
    static CT2SampleServices services;
    SetSampleServices(&services);
    // The documents the file commands open need their windows.
    InstallDocumentEditorFrames();
}
