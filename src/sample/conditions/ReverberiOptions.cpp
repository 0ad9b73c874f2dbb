/*
 * Keeps a pore-size range and two counts, and hands them out in the more general types that other
 * calculations take. The fields have their own, narrower count limits, and the getters copy the
 * bare numbers across through Retype. Reading and writing share one order: both sizes, then both
 * counts.
 */
#include "sample/conditions/ReverberiOptions.h"

#include "core/data/ByteStream.h"

void CReverberiOptions::SetDefaults() {
    // The type's own default equals its minimum of 30.0, which would leave an empty range, so the
    // ends are set to 30.0 and 60000.0.
    m_minPoreSize.SetValue(DReverberiPoreSize::Formatter().GetMinimum());
    m_maxPoreSize.SetValue(DReverberiPoreSize::Formatter().GetMaximum());
    m_firstCount = UReverberiSizes();
    m_secondCount = UReverberiSizes();
}

WORD CReverberiOptions::ReadBody(std::istream& is) {
    double minimum = 0;
    double maximum = 0;
    unsigned short first = 0;
    unsigned short second = 0;
    if (!(NStream::Read(is, minimum) && NStream::Read(is, maximum) && NStream::Read(is, first) &&
          NStream::Read(is, second)))
        return 0;
    m_minPoreSize.SetValue(minimum);
    m_maxPoreSize.SetValue(maximum);
    m_firstCount.SetValue(first);
    m_secondCount.SetValue(second);
    return 1;
}

WORD CReverberiOptions::WriteBody(std::ostream& os) {
    NStream::Write(os, m_minPoreSize.GetValue());
    NStream::Write(os, m_maxPoreSize.GetValue());
    NStream::Write(os, m_firstCount.GetValue());
    NStream::Write(os, m_secondCount.GetValue());
    return os ? 1 : 0;
}

namespace {

template <class To, class From> To Retype(const From& from) {
    // The new object brings its own formatter and the number is copied unconverted, so both types
    // must count in the same base unit.
    To to;
    to.SetValue(from.GetValue());
    return to;
}

} // namespace

DHGPoreSize CReverberiOptions::GetMinPoreSize() const {
    return Retype<DHGPoreSize>(m_minPoreSize);
}

DHGPoreSize CReverberiOptions::GetMaxPoreSize() const {
    return Retype<DHGPoreSize>(m_maxPoreSize);
}

UPointsPerDecade CReverberiOptions::GetFirstCount() const {
    // A count limited to 2 to 20 here becomes a value whose type allows 0 to 500.
    return Retype<UPointsPerDecade>(m_firstCount);
}

UPointsPerDecade CReverberiOptions::GetSecondCount() const {
    return Retype<UPointsPerDecade>(m_secondCount);
}

bool CReverberiOptions::operator==(const CReverberiOptions& other) const {
    // Sizes are compared by edit text, the whole-number counts exactly.
    return SameEditText(m_minPoreSize, other.m_minPoreSize) &&
           SameEditText(m_maxPoreSize, other.m_maxPoreSize) &&
           m_firstCount.GetValue() == other.m_firstCount.GetValue() &&
           m_secondCount.GetValue() == other.m_secondCount.GetValue();
}
