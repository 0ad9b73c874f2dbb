#pragma once
// The settings of one control chart: the SPC variable it shows (id 0: the chart is not used), the
// range of its y axis, and where its centre line and its two limit lines go.
#include "core/data/DataContainer.h"
#include "hgreports/summary/SummaryDescriptors.h"
#include "sample/report/GraphAxisOptions.h"
#include "spc/formats/SpcFormats.h"
#include "spc/variables/SPCVariable.h"

#include <cstddef>
#include <memory>

class CBaseSPCVarList;
class CWnd;

class CControlGraph : public CBaseDataContainer {
public:
    enum ELimit : short { kNoLimits = 0, kLimitsAtSigma = 1, kLimitsAtValues = 2 };
    enum ECenter : short { kNoCenter = 0, kCenterAtMean = 1, kCenterAtValue = 2 };

    CControlGraph();
    CControlGraph(const CControlGraph& other);
    CControlGraph& operator=(const CControlGraph& other);
    ~CControlGraph() override;

    // No variable, automatic axis, no lines, and the descriptors' defaults.
    void Clear() override;
    std::size_t GetSize() const override;
    // Copies every setting; the variable as a clone.
    void Assign(const CControlGraph& other);

    const CBaseSPCVariable& GetVariable() const { return *m_variable; }
    bool IsUsed() const { return m_variable->GetId() != 0; }
    // Takes a clone of the variable.
    void SetVariable(const CBaseSPCVariable& variable);
    // The settings edited in form 1142 over a copy, assigned back on OK; slot counts from 0.
    bool Edit(CWnd* parent, CBaseSPCVarList* list, std::size_t slot);

    CGraphAxisOptions axis;
    short centerMode = kNoCenter;
    short limitMode = kNoLimits;
    DNSigma sigma;
    DGeneric centerValue;
    DGeneric limit1;
    DGeneric limit2;

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    std::unique_ptr<CBaseSPCVariable> m_variable;
};
