#pragma once
// One imported distribution with its name, as a sample's report options store it.
#include "core/data/DataContainer.h"
#include "core/text/Str.h"
#include "udr/imported/ImportedPoreDistribution.h"

class CImportedPoreDataSet : public CImportedPoreDistribution, public CDataContainer {
public:
    CImportedPoreDataSet() = default;
    CImportedPoreDataSet(const CNumArray& bounds, const CNumArray& increments, double startVolume,
                         double endVolume, const CStr& name);

    // Only the name: the distribution stays (a read replaces it whole).
    void Clear() override { m_name.Empty(); }
    std::size_t GetSize() const override;
    BYTE GetVersion() const override { return 2; }

    const CStr& GetName() const { return m_name; }
    void SetName(const CStr& name) { m_name = name; }

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    // A first-version set kept one volume per bound, the first of them the start volume.
    void ConvertPointVolumes();

    CStr m_name;
};
