/*
 * Keeps the calibration's values in memory and turns them into a record with one fixed field
 * order. WriteBody and ReadBody walk the same sequence and GetSize counts the same fields, so a
 * change to one has to be made in the other two. Lists are sized to the unit's ports in memory but
 * run over kRecordPorts in the record. SetPassVolume and BeginResultsPass share m_passEntry, which
 * ties the current pass to one series entry per port.
 */
#include "runs/pencal/PenCalWizardData.h"

#include "core/data/ByteStream.h"

#include <istream>
#include <ostream>

namespace {

// WriteBody accounts for 24 of these 25 bytes: two doubles and two 32-bit integers. The leading 1
// is not written there.
constexpr std::size_t kFixedPart = 1 + 8 + 8 + 4 + 4;
// Counted for record ports the unit lacks; both sizes must match what WriteBody puts out for an
// empty text and an empty file spec.
constexpr std::size_t kEmptyStringSize = 7;
constexpr std::size_t kEmptySpecSize = 10;

} // namespace

CPenCalWizardData::CPenCalWizardData(UINT portCount) : m_portCount(portCount) {
    Clear();
}

void CPenCalWizardData::Clear() {
    m_temperature.SetValue(DHGTemperature::Formatter().GetDefault());
    m_density.SetValue(DHgDensity::Formatter().GetDefault());
    m_densityType = kFixedDensity;
    m_passes = 0;
    m_assemblyMass.assign(m_portCount, DAssemblyMass());
    m_text.assign(m_portCount, CStr());
    m_file.assign(m_portCount, CFileSpec());
    m_lastVolume.assign(m_portCount, DPenVolume(0.0));
    m_series.assign(m_portCount, {});
    m_passEntry.assign(m_portCount, -1);
}

bool CPenCalWizardData::HasPortFile(UINT port) const {
    return port < m_file.size() && !m_file[port].GetPath().IsEmpty();
}

void CPenCalWizardData::SetPassVolume(UINT port, double volume) {
    if (port >= m_series.size())
        return;
    std::vector<DPenVolume>& series = m_series[port];
    // With two volumes in the series, the first call of a pass appends and keeps index 2; a second
    // call overwrites entry 2 and the length stays 3.
    const int entry = m_passEntry[port];
    if (entry >= 0 && static_cast<std::size_t>(entry) < series.size()) {
        series[static_cast<std::size_t>(entry)].SetValue(volume);
        return;
    }
    series.emplace_back(volume);
    m_passEntry[port] = static_cast<int>(series.size() - 1);
}

void CPenCalWizardData::BeginResultsPass() {
    // The series themselves stay; only the link to the entry of the last pass is dropped.
    m_passEntry.assign(m_portCount, -1);
}

std::size_t CPenCalWizardData::GetSize() const {
    std::size_t size = kFixedPart + 8 * kRecordPorts + 8 * kRecordPorts;
    for (UINT port = 0; port < kRecordPorts; ++port) {
        const bool used = port < m_portCount;
        size += used ? m_text[port].GetStreamSize() : kEmptyStringSize;
        size += used ? m_file[port].GetSize() : kEmptySpecSize;
        // A port the unit lacks adds 7 + 10 + 4 = 21 bytes; a used one with three volumes adds 4 +
        // 24 = 28 besides its text and file.
        size += 4 + 8 * (used ? m_series[port].size() : 0);
    }
    return size;
}

WORD CPenCalWizardData::WriteBody(std::ostream& os) {
    NStream::Write(os, m_temperature.GetValue());
    NStream::Write(os, m_density.GetValue());
    NStream::Write(os, static_cast<std::int32_t>(m_densityType));
    NStream::Write(os, static_cast<std::int32_t>(m_passes));
    for (UINT port = 0; port < kRecordPorts; ++port)
        NStream::Write(os, port < m_portCount ? m_assemblyMass[port].GetValue() : DAssemblyMass().GetValue());
    for (UINT port = 0; port < kRecordPorts; ++port)
        (port < m_portCount ? m_text[port] : CStr()).Write(os);
    for (UINT port = 0; port < kRecordPorts; ++port) {
        CFileSpec spec = port < m_portCount ? m_file[port] : CFileSpec();
        spec.Write(os);
    }
    for (UINT port = 0; port < kRecordPorts; ++port)
        NStream::Write(os, port < m_portCount ? m_lastVolume[port].GetValue() : 0.0);
    for (UINT port = 0; port < kRecordPorts; ++port) {
        const std::vector<DPenVolume> none;
        const std::vector<DPenVolume>& series = port < m_portCount ? m_series[port] : none;
        NStream::Write(os, static_cast<std::int32_t>(series.size()));
        for (const DPenVolume& volume : series)
            NStream::Write(os, volume.GetValue());
    }
    // A stream that failed on an earlier write stays failed, so one test covers the whole body.
    return os ? 1 : 0;
}

WORD CPenCalWizardData::ReadBody(std::istream& is) {
    // Sizes the lists indexed below. A later return of 0 leaves the fields read up to then filled
    // in.
    Clear();
    double temperature = 0;
    double density = 0;
    std::int32_t densityType = 0;
    std::int32_t passes = 0;
    if (!NStream::Read(is, temperature) || !NStream::Read(is, density) || !NStream::Read(is, densityType) ||
        !NStream::Read(is, passes))
        return 0;
    m_temperature.SetValue(temperature);
    m_density.SetValue(density);
    m_densityType = densityType;
    m_passes = passes;
    for (UINT port = 0; port < kRecordPorts; ++port) {
        double mass = 0;
        if (!NStream::Read(is, mass))
            return 0;
        // Entries past the unit's ports are read and dropped, which keeps the stream in step with
        // the record.
        if (port < m_portCount)
            m_assemblyMass[port].SetValue(mass);
    }
    for (UINT port = 0; port < kRecordPorts; ++port) {
        CStr text;
        text.Read(is);
        if (!is)
            return 0;
        if (port < m_portCount)
            m_text[port] = text;
    }
    for (UINT port = 0; port < kRecordPorts; ++port) {
        CFileSpec spec;
        if (spec.Read(is) == 0 || !is)
            return 0;
        if (port < m_portCount)
            m_file[port] = spec;
    }
    for (UINT port = 0; port < kRecordPorts; ++port) {
        double volume = 0;
        if (!NStream::Read(is, volume))
            return 0;
        if (port < m_portCount)
            m_lastVolume[port].SetValue(volume);
    }
    for (UINT port = 0; port < kRecordPorts; ++port) {
        std::int32_t count = 0;
        // Checked before the series grows: a negative count would become a huge unsigned one, and
        // the product is taken in 64 bits because 8 times a large count does not fit in 32.
        if (!NStream::Read(is, count) || count < 0 ||
            !NStream::CanRead(is, 8ULL * static_cast<std::uint64_t>(count)))
            return 0;
        std::vector<DPenVolume> series;
        for (std::int32_t i = 0; i < count; ++i) {
            double volume = 0;
            if (!NStream::Read(is, volume))
                return 0;
            series.emplace_back(volume);
        }
        if (port < m_portCount)
            m_series[port] = std::move(series);
    }
    return is ? 1 : 0;
}
