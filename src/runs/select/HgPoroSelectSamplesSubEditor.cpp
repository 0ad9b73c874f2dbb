#include "runs/select/HgPoroSelectSamplesSubEditor.h"

#include "sample/ident/NewSampleIDControl.h"

namespace {
constexpr int kReadMode = 3;
} // namespace

CHgPoroSelectSamplesSubEditor::CHgPoroSelectSamplesSubEditor(CMMBaseView* owner,
                                                             std::shared_ptr<CAnalysisSamplesData> samples)
    : CAnalysisSamplesSubEditor(owner, samples, kSampleFileType), m_samplesData(std::move(samples)) {}

void CHgPoroSelectSamplesSubEditor::MakeSampleName(CFileSpec& spec, const CFileSpec& method) {
    // The method's own numbering names the samples made from it.
    NewSampleIDControl control(static_cast<Hub*>(nullptr));
    if (!control.ReadFromFile(method, kReadMode))
        return;
    const CStr id = control.NextSampleID(true, CStr());
    if (id.IsEmpty())
        return;
    CStr name = id;
    name += CStr(u".SMP");
    spec.SetFileName(name);
}
