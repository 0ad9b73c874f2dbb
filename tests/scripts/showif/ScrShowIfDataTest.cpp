/*
 * Checks the show-if rule on its own: which outcomes show an item, and how mode and flags pass
 * through the stream, including the shorter version 0 form.
 */
#include "scripts/showif/ScrShowIfData.h"
#include "core/data/ByteStream.h"
#include "scripts/steps/ScrStepFamily.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

class ScrShowIfDataTest : public ::testing::Test {
protected:
    // Runs ahead of each test body, so the step prototypes are registered before a rule is built.
    void SetUp() override { RegisterStepPrototypesT300(); }
};

TEST_F(ScrShowIfDataTest, VersionZeroStreamKeepsEveryFlagRegardless) {
    std::stringstream ss;
    // A version 0 stream ends after the version byte and the mode word, with no flags.
    NStream::Write<BYTE>(ss, 0);
    NStream::Write<WORD>(ss, 0);
    CScrShowIfData rule(0);
    // The flags start as met, so the test fails if the read leaves old values in place.
    rule.GetFlags() = {CScrShowIfData::kMet, CScrShowIfData::kMet};
    ASSERT_NE(rule.Read(ss), 0);
    EXPECT_EQ(rule.GetMode(), 0);
    ASSERT_EQ(rule.GetFlags().size(), 2u);
    EXPECT_EQ(rule.GetFlags()[0], CScrShowIfData::kRegardless);
    EXPECT_EQ(rule.GetFlags()[1], CScrShowIfData::kRegardless);
    const CScrShowIfData::Outcomes none;
    EXPECT_TRUE(rule.IsShown(&none));
}

TEST_F(ScrShowIfDataTest, OutcomesDecideWhenTheModeIsClear) {
    CScrShowIfData rule(0);
    rule.SetMode(0);
    rule.GetFlags() = {CScrShowIfData::kMet, CScrShowIfData::kRegardless};
    const CScrShowIfData::Outcomes none;
    const CScrShowIfData::Outcomes met = {{0, 1}};
    const CScrShowIfData::Outcomes notMet = {{0, 0}, {1, 1}};
    // A condition without an outcome counts as not met: it hides the item under kMet and shows it
    // under kNotMet.
    EXPECT_FALSE(rule.IsShown(&none));
    EXPECT_TRUE(rule.IsShown(&met));
    EXPECT_FALSE(rule.IsShown(&notMet));
    // A null pointer means there are no outcomes to judge by, and the item is shown despite the
    // kMet flag.
    EXPECT_TRUE(rule.IsShown(nullptr));
    rule.GetFlags() = {CScrShowIfData::kNotMet, CScrShowIfData::kRegardless};
    EXPECT_TRUE(rule.IsShown(&none));
    EXPECT_FALSE(rule.IsShown(&met));
    rule.SetMode(1);
    EXPECT_TRUE(rule.IsShown(&met));
}

TEST_F(ScrShowIfDataTest, StreamRoundTrip) {
    CScrShowIfData rule(0);
    rule.SetMode(0);
    rule.GetFlags() = {CScrShowIfData::kNotMet, CScrShowIfData::kMet};
    std::stringstream ss;
    ASSERT_NE(rule.Write(ss), 0);
    // One version byte, two mode bytes and four bytes for the two flags make 7. The length is
    // passed because the text contains zero bytes and would otherwise end at the first.
    EXPECT_EQ(ss.str(), std::string("\x01\x00\x00\x01\x00\x00\x00", 7));
    EXPECT_EQ(rule.GetSize(), 7u);
    CScrShowIfData back(0);
    ASSERT_NE(back.Read(ss), 0);
    EXPECT_EQ(back.GetMode(), 0);
    EXPECT_EQ(back.GetFlags(), rule.GetFlags());
}

} // namespace
