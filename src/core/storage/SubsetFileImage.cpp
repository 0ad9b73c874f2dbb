/*
 * Builds a listing image from a stream in three steps: the header, the directory whose offset and
 * length the header gives, then the attribute segment that the directory locates. Each step
 * depends on the one before, so the first failure returns the image as filled so far. `valid`
 * turns true only after all three have succeeded.
 */
#include "core/storage/SubsetFileImage.h"

#include "core/storage/Directory.h"
#include "core/storage/FAttrSubset.h"
#include "core/storage/SubsetData.h"
#include "platform/runtime/Clock.h"

#include <cerrno>
#include <istream>

CSubsetFileImage ReadSubsetFileImage(std::istream& is) {
    CSubsetFileImage image;
    // Set before any read, so that every early return hands out a filled header and a non-null,
    // empty attribute group.
    image.header = CSubsetFileHeader::ForNewFile(NPlatform::CurrentClock().Now());
    image.attributes = std::make_unique<CFAttrGroup>();
    if (!is)
        return image;
    CSubsetFileHeader header;
    if (!header.Read(is) || !CheckSubsetHeader(header)) {
        image.error = NSubsetFile::ERR_INVALID;
        return image;
    }
    image.header = header;

    CDirectoryData directory;
    directory.legacy = header.IsLegacyVersion();
    NSubsetFile::TData<CDirectoryData> directoryData(directory);
    // A negative length is refused before the cast: -1 would become 4294967295 as a DWORD.
    const int directoryError =
        header.directoryLength < 0
            ? NSubsetFile::ERR_INVALID
            : ReadSubsetSegment(is, NSubsetFile::kDirectoryType, header.directoryOffset,
                                static_cast<DWORD>(header.directoryLength), directoryData);
    if (directoryError != 0) {
        // A directory whose bytes do not read as one fails the open like a damaged header, as the
        // file's own open tells it; one the system could not read now keeps the system's reason.
        image.error = NSubsetFile::IsDamageError(directoryError) ? NSubsetFile::ERR_INVALID : directoryError;
        return image;
    }
    image.directoryRead = true;

    CDirectory lookup;
    lookup.SetData(directory);
    const SDirectoryEntry& entry = lookup.FindEntry(NSubsetFile::kAttributeType);
    CFAttrSubsetData attributes;
    NSubsetFile::TData<CFAttrSubsetData> attributeData(attributes);
    // An entry of type 0 means the directory lists no attributes; `directoryRead` stays true in
    // that case.
    const int attributeError = entry.type == 0 ? NSubsetFile::ERR_NOT_FOUND
                                               : ReadSubsetSegment(is, NSubsetFile::kAttributeType,
                                                                   entry.offset, entry.length, attributeData);
    if (attributeError != 0) {
        image.error = attributeError;
        image.attributes->Clear();
        return image;
    }
    *image.attributes = attributes.group;
    image.valid = true;
    return image;
}
