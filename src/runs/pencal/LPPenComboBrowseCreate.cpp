#include "runs/pencal/LPPenComboBrowseCreate.h"

#include "core/catalogue/SubsetFactory.h"
#include "core/runtime/UserMessage.h"
#include "sample/measured/T2PenetrometerProp.h"

namespace {

constexpr int kCreateMode = 4;

} // namespace

std::unique_ptr<CCoordSubset> CLPPenComboBrowseCreate::Create(const CFileSpec& file) {
    std::unique_ptr<CCoordSubset> document =
        CreateCoordSubset(kPenetrometerFileType, file, kCreateMode, true);
    if (!document || !document->IsBound())
        return nullptr;
    // A new file starts as a copy of the program's default penetrometer, label included: it is
    // labelled by its own name, so that the lists tell it apart, until the operator names it.
    if (auto* pen = dynamic_cast<CT2PenetrometerProp*>(document.get()))
        pen->SetText(file.GetName());
    if (!document->WriteToFile(CFileSpec::NullSpec()))
        PostFileErrorMessage(document->GetWriteError(), file);
    return document;
}
