#include "runs/select/HgPoroSelectSamplesSubEditor.h"

#include "core/catalogue/Hub.h"
#include "sample/base/SampleBase.h"
#include "sample/document/T2Sample.h"

CHgPoroSelectSamplesSubEditor::CHgPoroSelectSamplesSubEditor(CMMBaseView* owner,
                                                             std::shared_ptr<CAnalysisSamplesData> samples)
    : CAnalysisSamplesSubEditor(owner, samples, kSampleFileType), m_samplesData(std::move(samples)) {}

void CHgPoroSelectSamplesSubEditor::MakeSampleName(CFileSpec& spec, const CFileSpec& method) {
    // The method's own numbering names the samples made from it; its advanced sequence is saved
    // in the method file, so that the next sample made from it gets the next number.
    std::unique_ptr<CHgPoroMethod> numbering = CreateHgPoroMethod(method, HUB_EXCLUSIVE, true);
    if (!numbering || !numbering->IsBound())
        return;
    OpenSubsetFile(spec, numbering.get(), numbering.get());
}
