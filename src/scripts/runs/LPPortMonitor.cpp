/*
 * Keeps one ready flag per low-pressure port, refreshed from each status part the channel
 * delivers, and lists the ports whose flag is off. Until a status arrives, each port counts as not
 * ready.
 */
#include "scripts/runs/LPPortMonitor.h"

#include "link/RecordBytes.h"

#include <cstdint>
#include <string>

namespace NWizard {

namespace {
// The low-pressure port states are 32-bit values from this index of the status part on.
constexpr int kPortStateIndex = 22;
constexpr int kPartBytes = 104;
} // namespace

CLPPortMonitor::CLPPortMonitor(CCommManual* channel, int portCount)
    : m_ready(static_cast<std::size_t>(portCount > 0 ? portCount : 0), false) {
    // The flags are sized in the initialiser, before attaching, because a replayed status writes
    // into them at once.
    if (channel)
        Attach(channel);
}

void CLPPortMonitor::OnManualStatusPart1(const BYTE* part) {
    if (!part)
        return;
    for (std::size_t i = 0; i < m_ready.size(); ++i) {
        const std::size_t offset = 4 * (kPortStateIndex + i);
        // Port index 3 still fits, as 4 * 25 + 4 is 104; index 4 would end at 108, so it keeps its
        // earlier flag.
        if (offset + 4 > kPartBytes)
            break;
        m_ready[i] = NRecordBytes::Load<std::uint32_t>(part + offset) != 0;
    }
}

bool CLPPortMonitor::IsPortReady(int port) const {
    return port >= 0 && port < static_cast<int>(m_ready.size()) && m_ready[static_cast<std::size_t>(port)];
}

CStr CLPPortMonitor::GetWarningText() const {
    std::string list;
    for (std::size_t i = 0; i < m_ready.size(); ++i) {
        if (m_ready[i])
            continue;
        if (!list.empty())
            list += ", ";
        list += std::to_string(i + 1);
    }
    if (list.empty())
        return {};
    CStr tail;
    tail = list;
    CStr text(kNotReadyText);
    text += tail;
    return text;
}

} // namespace NWizard
