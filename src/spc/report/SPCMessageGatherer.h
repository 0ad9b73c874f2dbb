#pragma once
// While a report run collects one sample, the message boxes that opening and reducing it would show
// (a damaged file, a part that cannot be read) are gathered instead of stopping the run one box at
// a time: the run names them in its closing message. Each still reaches the log; questions,
// status lines and log lines pass through as they are.
#include "core/runtime/MessageServiceLayer.h"

#include <vector>

// Installed until destroyed; the previous service is put back then.
class CSPCMessageGatherer : public CMessageServiceLayer {
public:
    int Show(int kind, const CStr& text, HWND parent, DWORD flags) override;

    const std::vector<CStr>& GetGathered() const { return m_gathered; }

private:
    std::vector<CStr> m_gathered;
};
