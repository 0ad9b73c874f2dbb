#pragma once
// How a part of a sample that keeps its own version byte is read: the version first, then the body
// of that version. A version newer than the part knows, or a body that cannot be read, leaves the
// part at its defaults, so a damaged part never holds half-read values.
#include "core/data/ByteStream.h"
#include "platform/runtime/WinTypes.h"

#include <istream>

namespace NSamplePart {

// `version` receives the version read (0 when none could be); setDefaults resets the part and
// readBody reads the body (0 when it could not). 1 when the part was read.
template <class TSetDefaults, class TReadBody>
WORD ReadVersioned(std::istream& is, BYTE& version, BYTE newest, TSetDefaults setDefaults,
                   TReadBody readBody) {
    version = 0;
    if (!NStream::Read(is, version) || version > newest || readBody() == 0) {
        setDefaults();
        return 0;
    }
    return 1;
}

} // namespace NSamplePart
