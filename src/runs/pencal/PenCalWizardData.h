#pragma once
// What a penetrometer calibration knows between its pages and across a restart of the program:
// the mercury temperature and density, how the density is taken, the passes started, and per
// low-pressure port the assembly mass, the penetrometer shown, its file, the volume read from it
// and the series of volumes measured so far. The record always holds four entries per port list,
// whatever the unit's port count, so that records of two- and four-port units share one layout.
#include "core/data/DataContainer.h"
#include "core/storage/FileSpec.h"
#include "core/text/Str.h"
#include "sample/conditions/SampleDescriptors.h"

#include <vector>

class CPenCalWizardData : public CDataContainer {
public:
    // Entries of every per-port list in the record.
    static constexpr UINT kRecordPorts = 4;
    // Density selection words.
    static constexpr int kFixedDensity = 0;
    static constexpr int kTableDensity = 1;

    explicit CPenCalWizardData(UINT portCount);

    // Everything back to its start: defaults, no passes, per-port lists sized to the port count.
    void Clear() override;
    std::size_t GetSize() const override;

    UINT GetPortCount() const { return m_portCount; }
    bool HasPortFile(UINT port) const;

    // Adds the volume of the current results pass to the port's series; a second call in the same
    // pass replaces the first one's entry, so a pass counts once however often it is committed.
    void SetPassVolume(UINT port, double volume);
    // A new results pass begins: its volumes are appended again.
    void BeginResultsPass();
    // The series index the current results pass wrote for the port; -1 for none.
    int GetPassEntry(UINT port) const { return port < m_passEntry.size() ? m_passEntry[port] : -1; }

    DHGTemperature m_temperature;
    DHgDensity m_density;
    int m_densityType = kFixedDensity;
    int m_passes = 0;
    std::vector<DAssemblyMass> m_assemblyMass;
    std::vector<CStr> m_text;
    std::vector<CFileSpec> m_file;
    std::vector<DPenVolume> m_lastVolume;
    std::vector<std::vector<DPenVolume>> m_series;

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    UINT m_portCount;
    // Per port, the series index the current results pass wrote; -1 for none (not stored).
    std::vector<int> m_passEntry;
};
