#pragma once
// How the instrument decides that a pressure step has equilibrated: after a time interval, when the
// intrusion rate falls below a limit, or by scanning (a pressure scan or an intrusion scan).
#include "core/data/DataContainer.h"
#include "sample/conditions/SampleDescriptors.h"

class CSummaryTableBuilder;

enum EEquilType : WORD { EQUIL_BY_TIME = 0, EQUIL_BY_RATE = 1 };

class CEquilOptions : public CDataContainer {
public:
    CEquilOptions() = default;

    void Clear() override { SetDefaults(); }
    void SetDefaults();
    std::size_t GetSize() const override { return 17; }
    BYTE GetVersion() const override { return 3; }

    bool IsEqual(const CEquilOptions& other) const;
    bool operator==(const CEquilOptions& other) const { return IsEqual(other); }

    void AppendReportText(CSummaryTableBuilder& table) const;

    WORD m_equilType = EQUIL_BY_TIME;
    UEquilInterval m_interval;
    DEquilRate m_rate;
    // Scanning instead of time or rate (the high-pressure mode), and which scan (0 pressure, 1 intrusion).
    WORD m_altMethod = 0;
    WORD m_altMethodKind = 0;

    WORD GetHighPressureMode() const { return m_altMethod; }
    WORD GetScanMode() const { return m_altMethodKind; }

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;
};
