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
    if (!document->WriteToFile(CFileSpec::NullSpec()))
        PostFileErrorMessage(document->GetWriteError(), file);
    return document;
}
