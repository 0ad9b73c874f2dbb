#pragma once
// A subset container file looked at without opening it as a document: its header and attributes,
// for showing a file in a listing.
#include "core/storage/FAttrGroup.h"
#include "core/storage/SubsetFileFormat.h"

#include <iosfwd>
#include <memory>

struct CSubsetFileImage {
    bool valid = false;
    CSubsetFileHeader header;
    std::unique_ptr<CFAttrGroup> attributes;
};

// Nothing is reported; a stream that is not a readable subset file gives an invalid image with an
// empty group.
CSubsetFileImage ReadSubsetFileImage(std::istream& is);
