#pragma once
// The mercury temperature's statistics, in the user's temperature unit.
#include "instrument/diag/StatisticDiag.h"

class CHgTemperatureDiag : public CStatisticDiag {
public:
    static constexpr UINT kIdsName = 20070;
    static constexpr UINT kIdsTitle = 20073;

    // The program's one formatter of the mercury temperature: internal absolute temperature,
    // 0 to 1000, two decimals.
    static const TFormatter<double>& HgTemperatureFormatter();

    CHgTemperatureDiag();

    int GetWidth() const override { return 160; }
    // The title names the temperature unit in force when it is asked for.
    const CStr& GetTitle() override;
    const CStr& GetName() override { return m_name; }

private:
    CStr m_name;
    CStr m_title;
};
