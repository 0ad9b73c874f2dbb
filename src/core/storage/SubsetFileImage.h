#pragma once
// A subset container file looked at without opening it as a document: its header and attributes,
// for showing a file in a listing.
#include "core/storage/FAttrGroup.h"
#include "core/storage/SubsetFileFormat.h"

#include <iosfwd>
#include <memory>

struct CSubsetFileImage {
    bool valid = false;
    // The header and the directory were read: only the attributes failed, where the image is not
    // valid. A document opened as a file may still read them from elsewhere.
    bool directoryRead = false;
    // Why the image is not valid: the file error the open of the document would give (ERR_INVALID
    // for a header or a directory that cannot be read as one, a segment's error otherwise); 0 when
    // it is valid or the stream was no subset file at all.
    int error = 0;
    CSubsetFileHeader header;
    std::unique_ptr<CFAttrGroup> attributes;
};

// Nothing is reported; a stream that is not a readable subset file gives an invalid image with an
// empty group.
CSubsetFileImage ReadSubsetFileImage(std::istream& is);
