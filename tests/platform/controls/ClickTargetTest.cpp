#include "ListTestSupport.h"

#include "platform/controls/Button.h"

#include <gtest/gtest.h>

namespace {

constexpr UINT kLists = 60020;
constexpr int kWideCheck = 508;
constexpr int kWideRadio = 509;

// A check box and a radio button far wider than their one-letter labels: the middle of each is
// past the label, where the toolkit takes no clicks.
class ClickTargetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dialog.Create(kLists));
        NPlatform::ActivateForTest(&dialog);
    }
    void TearDown() override {
        dialog.DestroyWindow();
        NPlatform::ProcessUiEvents();
    }

    CButton* Button(int id) { return dynamic_cast<CButton*>(dialog.GetDlgItem(id)); }

    CListLogDialog dialog{kLists};
};

TEST_F(ClickTargetTest, ClickOnAWideCheckBoxTicksIt) {
    CButton* check = Button(kWideCheck);
    ASSERT_NE(check, nullptr);
    NPlatform::SimulateClick(check);
    EXPECT_EQ(check->GetCheck(), static_cast<int>(BST_CHECKED));
    NPlatform::SimulateClick(check);
    EXPECT_EQ(check->GetCheck(), static_cast<int>(BST_UNCHECKED));
}

TEST_F(ClickTargetTest, ClickOnAWideRadioButtonChecksIt) {
    CButton* radio = Button(kWideRadio);
    ASSERT_NE(radio, nullptr);
    NPlatform::SimulateClick(radio);
    EXPECT_EQ(radio->GetCheck(), static_cast<int>(BST_CHECKED));
    EXPECT_EQ(CWnd::GetFocus(), radio);
}

} // namespace
