/*
 * Picks a point's coordinate by the parity of an index, and reads and writes the record body: a
 * word, x, then y.
 */
#include "reportsys/model/MMPoint.h"

#include "core/data/ByteStream.h"

double* CMMPoint::GetCoordinate(int index) {
    return index % 2 == 0 ? &m_x : &m_y;
}

const double* CMMPoint::GetCoordinate(int index) const {
    return index % 2 == 0 ? &m_x : &m_y;
}

WORD CMMPoint::ReadBody(std::istream& is) {
    WORD ignored = 0;
    double x = 0;
    double y = 0;
    // The point changes only after all three reads succeed.
    if (!NStream::Read(is, ignored) || !NStream::Read(is, x) || !NStream::Read(is, y))
        return 0;
    Set(x, y);
    return 1;
}

WORD CMMPoint::WriteBody(std::ostream& os) {
    NStream::Write(os, WORD{2});
    NStream::Write(os, m_x);
    NStream::Write(os, m_y);
    return os ? 1 : 0;
}
