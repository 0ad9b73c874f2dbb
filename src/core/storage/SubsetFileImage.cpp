#include "core/storage/SubsetFileImage.h"

#include "core/storage/Directory.h"
#include "core/storage/FAttrSubset.h"
#include "core/storage/SubsetData.h"
#include "platform/runtime/Clock.h"

#include <istream>

CSubsetFileImage ReadSubsetFileImage(std::istream& is) {
    CSubsetFileImage image;
    image.header = CSubsetFileHeader::ForNewFile(NPlatform::CurrentClock().Now());
    image.attributes = std::make_unique<CFAttrGroup>();
    if (!is)
        return image;
    CSubsetFileHeader header;
    if (!header.Read(is) || !CheckSubsetHeader(header))
        return image;
    image.header = header;

    CDirectoryData directory;
    directory.legacy = header.IsLegacyVersion();
    NSubsetFile::TData<CDirectoryData> directoryData(directory);
    if (header.directoryLength < 0 ||
        ReadSubsetSegment(is, NSubsetFile::kDirectoryType, header.directoryOffset,
                          static_cast<DWORD>(header.directoryLength), directoryData) != 0)
        return image;

    CDirectory lookup;
    lookup.SetData(directory);
    const SDirectoryEntry& entry = lookup.FindEntry(NSubsetFile::kAttributeType);
    CFAttrSubsetData attributes;
    NSubsetFile::TData<CFAttrSubsetData> attributeData(attributes);
    if (entry.type == 0 ||
        ReadSubsetSegment(is, NSubsetFile::kAttributeType, entry.offset, entry.length, attributeData) != 0) {
        image.attributes->Clear();
        return image;
    }
    *image.attributes = attributes.group;
    image.valid = true;
    return image;
}
