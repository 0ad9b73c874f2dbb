/*
 * Checks one version word. Both failures leave the stream failed, so a caller may test the result
 * or the stream.
 */
#include "runs/monitor/RecordVersion.h"

#include "core/data/ByteStream.h"

#include <istream>

namespace NRunRecord {

bool ReadVersion(std::istream& is, WORD expected) {
    WORD version = 0;
    if (!NStream::Read(is, version))
        return false;
    if (version != expected) {
        is.setstate(std::ios::failbit);
        return false;
    }
    return true;
}

} // namespace NRunRecord
