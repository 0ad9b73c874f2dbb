/*
 * Checks the list of items that can report their state for debugging. An item enters the list when
 * it is constructed and leaves it when destroyed, so the tests steer the list through the lifetime
 * of their items. The fixture creates the list on its own event server and destroys it afterwards,
 * which is why items are built inside the tests.
 */
#include "app/DebugShowState.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

namespace {

class CStateItem : public CDebugShowStateItem {
public:
    explicit CStateItem(int number) : m_number(number) {}
    CStr GetDebugName() const override {
        CStr name;
        name = "item " + std::to_string(m_number);
        return name;
    }
    void WriteDebugState(std::ostream& os) const override { os << "  state " << m_number << '\n'; }

private:
    int m_number;
};

class DebugShowStateTest : public testing::Test {
protected:
    // The menu is a member, so it exists before this body runs and until the destructor's body has
    // ended; the list can unsubscribe from it.
    DebugShowStateTest() { CDebugShowState::Create(1262, &m_menu); }
    ~DebugShowStateTest() override { CDebugShowState::Destroy(); }

    CEventServer m_menu;
};

} // namespace

TEST_F(DebugShowStateTest, ListsTheItemsInRegistrationOrder) {
    CStateItem first(1);
    CStateItem second(2);
    EXPECT_EQ(CDebugShowState::Get()->BuildStatusText(),
              "CDebugShowState::OnShowStatus\nitem 1\n  state 1\nitem 2\n  state 2\n");
}

TEST_F(DebugShowStateTest, TheHundredAndFirstItemIsIgnoredUntilAPlaceFrees) {
    std::vector<std::unique_ptr<CStateItem>> items;
    for (int i = 0; i < 101; ++i)
        items.push_back(std::make_unique<CStateItem>(i));
    CDebugShowState* list = CDebugShowState::Get();
    ASSERT_EQ(list->GetCount(), 100u);
    // Items 0 to 99 fill the hundred places, and item 100 is left out.
    EXPECT_EQ(list->GetItem(99), items[99].get());

    // Destroying an item that was not listed must not remove another.
    items[100].reset();
    EXPECT_EQ(list->GetCount(), 100u);
    items[10].reset();
    EXPECT_EQ(list->GetCount(), 99u);
    // The gap closes and the order holds.
    EXPECT_EQ(list->GetItem(10), items[11].get());
    CStateItem late(500);
    EXPECT_EQ(list->GetItem(99), &late);
}

TEST_F(DebugShowStateTest, TheMenuCommandIsHandled) {
    CStateItem item(7);
    testing::internal::CaptureStderr();
    m_menu.Fire(nullptr, 9, 1262);
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_NE(output.find("item 7\n  state 7\n"), std::string::npos);
}

TEST_F(DebugShowStateTest, CreatingTwiceKeepsTheFirstList) {
    CStateItem item(1);
    CDebugShowState* first = CDebugShowState::Get();
    CDebugShowState::Create(1262, &m_menu);
    EXPECT_EQ(CDebugShowState::Get(), first);
    EXPECT_EQ(first->GetCount(), 1u);
    // A second subscription would print the status twice per command.
    EXPECT_EQ(m_menu.GetSubscriptionCount(), 1u);
}

TEST_F(DebugShowStateTest, ItemsOutlivingTheListDoNothing) {
    auto item = std::make_unique<CStateItem>(1);
    // The fixture destroys the list once more afterwards, so a repeated call must do no harm.
    CDebugShowState::Destroy();
    EXPECT_EQ(CDebugShowState::Get(), nullptr);
    EXPECT_EQ(m_menu.GetSubscriptionCount(), 0u);
    item.reset();
    CStateItem unlisted(2);
    EXPECT_EQ(CDebugShowState::Get(), nullptr);
}
