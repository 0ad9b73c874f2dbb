/*
 * Feeds made-up status records to the port monitor and checks that its warning lists, counted from
 * 1, the ports whose flag is clear, and is empty when none is.
 */
#include "scripts/runs/LPPortMonitor.h"
#include "link/RecordBytes.h"

#include <gtest/gtest.h>

#include <array>

namespace {

std::array<BYTE, 104> Status(std::initializer_list<std::uint32_t> ports) {
    std::array<BYTE, 104> part{};
    int i = 0;
    // The flags are words 22 to 25, so the fourth ends exactly at byte 104 and a fifth would run
    // past the array.
    for (std::uint32_t flag : ports)
        NRecordBytes::Store<std::uint32_t>(&part[static_cast<std::size_t>(4 * (22 + i++))], flag);
    return part;
}

// The not-ready text of the resource module followed by `list`.
CStr Expected(const char* list) {
    CStr tail;
    tail = list;
    CStr text(NWizard::CLPPortMonitor::kNotReadyText);
    text += tail;
    return text;
}

TEST(LPPortMonitor, ListsThePortsWhoseFlagIsClear) {
    NWizard::CLPPortMonitor monitor(nullptr, 4);
    // Until a status arrives, every port counts as not ready.
    EXPECT_EQ(monitor.GetWarningText(), Expected("1, 2, 3, 4"));
    // Any nonzero flag counts as ready, so the 7 keeps port 4 off the list.
    monitor.OnManualStatusPart1(Status({0, 1, 0, 7}).data());
    EXPECT_EQ(monitor.GetWarningText(), Expected("1, 3"));
    monitor.OnManualStatusPart1(Status({1, 1, 1, 1}).data());
    EXPECT_TRUE(monitor.GetWarningText().IsEmpty());
}

TEST(LPPortMonitor, TwoPortUnitIgnoresTheOtherPorts) {
    NWizard::CLPPortMonitor monitor(nullptr, 2);
    monitor.OnManualStatusPart1(Status({1, 1, 0, 0}).data());
    EXPECT_TRUE(monitor.GetWarningText().IsEmpty());
    monitor.OnManualStatusPart1(Status({1, 0, 1, 1}).data());
    EXPECT_EQ(monitor.GetWarningText(), Expected("2"));
}

} // namespace
