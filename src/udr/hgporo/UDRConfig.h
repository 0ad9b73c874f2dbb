#pragma once
// One script slot of the porosimetry user-defined report: which script it runs, its name and the
// pressure range its script's data are reduced over.
#include "core/data/DataContainer.h"
#include "link/DT2Pressure.h"
#include "udr/run/UDRState.h"

namespace NHgPoro {

struct SUDRConfig : SUDRConfigBase, CDataContainer {
    SUDRConfig() { Reset(); }

    // No script, the default name, the widest pressure range.
    void Reset();
    void Clear() override { Reset(); }
    BYTE GetVersion() const override { return 2; }
    std::size_t GetSize() const override { return name.GetStreamSize() + 27; }

    DT2Pressure minPressure;
    DT2Pressure maxPressure;

protected:
    // A slot of version 1 ends after its name and keeps the pressures it had.
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;
};

} // namespace NHgPoro
