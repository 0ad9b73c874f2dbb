/*
 * Stores a named distribution in a stream and reads it back. The body holds the name, the bounds,
 * the increments and then the start and end volumes, so reading and writing must keep the same
 * order. Bodies below version 2 end after the arrays and are converted on reading.
 */
#include "udr/imported/ImportedPoreDataSet.h"

#include "core/data/ByteStream.h"

#include <algorithm>
#include <istream>
#include <ostream>

CImportedPoreDataSet::CImportedPoreDataSet(const CNumArray& bounds, const CNumArray& increments,
                                           double startVolume, double endVolume, const CStr& name)
    : CImportedPoreDistribution(bounds, increments, startVolume, endVolume), m_name(name) {}

// Each number counts 8 bytes: 3 bounds and 2 increments add 40.
std::size_t CImportedPoreDataSet::GetSize() const {
    return m_name.GetStreamSize() + 8 * (std::size_t{m_bounds.GetCount()} + m_increments.GetCount()) + 25;
}

WORD CImportedPoreDataSet::ReadBody(std::istream& is) {
    // Derivatives kept from the previous data would otherwise be returned for the new.
    ForgetCurves();
    m_startVolume = 0;
    m_endVolume = 0;
    m_name.Read(is);
    if (!is || !m_bounds.Read(is) || !m_increments.Read(is))
        return 0;
    if (GetVersionByte() < 2) {
        ConvertPointVolumes();
        return 1;
    }
    return NStream::Read(is, m_startVolume) && NStream::Read(is, m_endVolume) ? 1 : 0;
}

void CImportedPoreDataSet::ConvertPointVolumes() {
    const std::uint32_t bounds = m_bounds.GetCount();
    const std::uint32_t volumes = m_increments.GetCount();
    if (volumes != 0 && volumes == bounds) {
        m_startVolume = m_increments[0];
        // Bounds 100, 50, 10 with volumes 0.1, 0.2, 0.3 end as start 0.1 and increments 0.2, 0.3.
        std::copy(m_increments.begin() + 1, m_increments.end(), m_increments.begin());
        m_increments.Resize(volumes - 1);
        return;
    }
    // Counts that differ cannot be paired, so the distribution is emptied; the read itself still
    // succeeds.
    if (volumes != bounds) {
        m_bounds.Free();
        m_increments.Free();
    }
}

WORD CImportedPoreDataSet::WriteBody(std::ostream& os) {
    if (!m_name.Write(os) || !m_bounds.Write(os) || !m_increments.Write(os))
        return 0;
    return NStream::Write(os, m_startVolume) && NStream::Write(os, m_endVolume) ? 1 : 0;
}
