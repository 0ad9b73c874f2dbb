/*
 * Checks that a script's bytes reach the send callback only when the script has neither overflowed
 * nor been marked invalid, and that each outcome has its own result. The callback's return value
 * decides between sent and refused.
 */
#include "scripts/record/ScrDownload.h"
#include "scripts/record/ScrScriptT410.h"

#include <gtest/gtest.h>

namespace {

TEST(ScrDownload, OnlyACompleteValidScriptIsSent) {
    std::vector<std::vector<BYTE>> sent;
    auto send = [&](std::vector<BYTE> bytes) {
        sent.push_back(std::move(bytes));
        return true;
    };

    CScrScriptT410 good(64);
    good.AddScriptStart();
    EXPECT_EQ(ScrDownloadScript(good, send), EScrDownload::kSent);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (std::vector<BYTE>{0xF0, 0x7F, 0, 0, 0, 0, 0, 0}));

    CScrScriptT410 full(16);
    // The marker takes 16 bytes, and a record must leave spare room, so 16 is too small.
    full.AddStepMarker(0);
    ASSERT_TRUE(full.HasOverflow());
    EXPECT_EQ(ScrDownloadScript(full, send), EScrDownload::kOverflow);

    CScrScriptT410 invalid(64);
    invalid.AddScriptStart();
    invalid.SetError();
    EXPECT_EQ(ScrDownloadScript(invalid, send), EScrDownload::kInvalid);
    EXPECT_EQ(sent.size(), 1u);

    EXPECT_EQ(ScrDownloadScript(good, [](std::vector<BYTE>) { return false; }),
              EScrDownload::kChannelRefused);
}

} // namespace
