#include "runs/states/SavedSample.h"

#include "core/catalogue/FileManager.h"
#include "sample/document/T2Sample.h"

CSavedSample::CSavedSample(const CFileSpec& spec) {
    const CFileManager* shared = GetFileCatalogue();
    if (!shared)
        return;
    // The program's own names, so that the file is read with the options the program reads it with.
    m_catalogue = std::make_unique<CFileManager>(shared->GetAppName(0));
    for (const CStr& name : shared->GetApplicationNames())
        m_catalogue->AddKnownApplication(name);
    auto sample = std::make_unique<CT2Sample>(m_catalogue.get(), spec, HUB_READ);
    sample->CompleteOpen(true);
    if (sample->IsBound() && sample->IsComplete())
        m_sample = std::move(sample);
}

CSavedSample::~CSavedSample() {
    // The sample goes before the catalogue it was read through.
    m_sample.reset();
}

CT2Sample* CSavedSample::Get() const {
    return m_sample.get();
}

std::unique_ptr<CT2Sample> CSavedSample::Take() {
    return std::move(m_sample);
}
