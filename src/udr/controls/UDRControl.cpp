/*
 * Implements copying and lookup for the control records and loads the data of a DFT model control.
 * A change of spec takes effect through OnModelChanged, which looks the spec up in the program's
 * model list and copies pressures, widths and kernel out of the model's file.
 */
#include "udr/controls/UDRControl.h"

#include "udr/controls/UDRControlSet.h"
#include "udr/models/DFTModel.h"
#include "udr/models/DFTModelList.h"

// owner is the one field not assigned, so a control already in a set keeps pointing to that set
// when it takes another's values.
CUDRControl& CUDRControl::operator=(const CUDRControl& other) {
    controlId = other.controlId;
    kind = other.kind;
    id = other.id;
    return *this;
}

// Uses find, so a lookup adds no entry. A stored 0.0 and an absent key look alike to the caller.
double CUDRSample::GetNumber(const std::string& key) const {
    const auto found = sampleNumbers.find(key);
    return found == sampleNumbers.end() ? 0.0 : found->second;
}

CStr CUDRSample::GetText(const std::string& key) const {
    const auto found = sampleTexts.find(key);
    return found == sampleTexts.end() ? CStr() : found->second;
}

CUDRDFTModel::CUDRDFTModel(CUDRDFTModel&& other) noexcept
    : CUDRControl(other), spec(other.spec), specEditor(other.specEditor), sampleId(other.sampleId),
      rhoMin(other.rhoMin), pressures(std::move(other.pressures)), widths(std::move(other.widths)),
      kernel(std::move(other.kernel)) {
    for (int i = 0; i < 4; ++i)
        editorIds[i] = other.editorIds[i];
}

CUDRDFTModel& CUDRDFTModel::operator=(const CUDRDFTModel& other) {
    if (this == &other)
        return *this;
    CUDRControl::operator=(other);
    spec = other.spec;
    for (int i = 0; i < 4; ++i)
        editorIds[i] = other.editorIds[i];
    specEditor = other.specEditor;
    sampleId = other.sampleId;
    rhoMin = other.rhoMin;
    pressures = other.pressures;
    widths = other.widths;
    kernel = other.kernel;
    return *this;
}

namespace {

// The copy lets the values outlive the local CDFTModel they are read from.
std::vector<double> ToVector(const CDoubleArray& array) {
    std::vector<double> values;
    values.reserve(array.GetCount());
    for (std::uint32_t i = 0; i < array.GetCount(); ++i)
        values.push_back(array[i]);
    return values;
}

} // namespace

void CUDRDFTModel::OnModelChanged() {
    // Emptied before the lookup, so an unknown spec or an invalid model file leaves no data of the
    // previous model behind.
    pressures.clear();
    widths.clear();
    kernel.Free();
    rhoMin = 0.0;
    const CDFTModelList& models = CDFTModelList::Instance();
    const int index = models.Find(spec);
    if (index >= 0) {
        const CDFTModelSpec& entry = models.GetEntry(index);
        // Done after Find, which still needs the old spec; the cast passes on only the entry's
        // base part.
        spec = static_cast<const CDFTModelSpecBase&>(entry);
        const CDFTModel model(entry.GetFilePath());
        if (model.IsValid()) {
            rhoMin = model.GetRhoMin();
            pressures = ToVector(model.GetPressures());
            widths = ToVector(model.GetWidths());
            kernel = model.GetKernel();
        }
    }
    // The form half is not built: no set carries a form or an owner editor to tell.
}
