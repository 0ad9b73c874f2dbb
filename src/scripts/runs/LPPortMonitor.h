#pragma once
// Follows the low-pressure port flags of the unit's manual status and names the ports that are
// not ready, for the check before a low-pressure run or a calibration pass.
#include "core/text/Str.h"
#include "link/CommManual.h"

#include <vector>

namespace NWizard {

class CLPPortMonitor : public CManualSnk {
public:
    static constexpr UINT kNotReadyText = 30376;

    // Attaches at once; the channel replays its current status when it has one. A null channel
    // leaves every port not ready.
    CLPPortMonitor(CCommManual* channel, int portCount);
    ~CLPPortMonitor() override = default;

    void OnManualStatusPart1(const BYTE* part) override;
    // Empty when every port is ready; else the not-ready text followed by the port numbers.
    CStr GetWarningText() const;
    bool IsPortReady(int port) const;

private:
    std::vector<bool> m_ready;
};

} // namespace NWizard
