/*
 * Exercises the stream form of report items: a type code, then a body that the item itself writes
 * and reads. A small item whose body is one show-if rule goes out and comes back through the maker
 * registered for its code, and a separate test pins the word search.
 */
#include "scripts/report/ScrRptItem.h"
#include "core/data/ByteStream.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// A minimal item: a show-if rule as its whole body.
class CTestItem : public CScrRptItem {
public:
    explicit CTestItem(int variant) : m_rule(variant) {}
    WORD GetType() const override { return kHistogram; }
    bool IsShown(const CScrShowIfData::Outcomes* o) const override { return m_rule.IsShown(o); }
    void Clear() override { m_rule.SetDefaults(); }
    // The one byte above the rule's size has to match what the stream functions write, since the
    // round trip compares the stream's real length with the computed one.
    std::size_t GetSize() const override { return 1 + m_rule.GetSize(); }

protected:
    WORD ReadBody(std::istream& is) override { return m_rule.Read(is); }
    WORD WriteBody(std::ostream& os) override { return m_rule.Write(os); }

private:
    CScrShowIfData m_rule;
};

TEST(ScrRptItem, StreamFramesItemsByTypeCode) {
    // The maker must be registered before the read, because the reader gets only a code and has to
    // build the object from it.
    SetScrRptItemMaker(CScrRptItem::kHistogram, [](int v) { return std::make_unique<CTestItem>(v); });
    CTestItem item(0);
    std::stringstream ss;
    ASSERT_TRUE(WriteScriptReportItem(ss, &item));
    EXPECT_EQ(ss.str().size(), GetScriptReportItemStreamSize(item));
    std::unique_ptr<CScrRptItem> back;
    ASSERT_TRUE(ReadScriptReportItem(0, ss, back));
    EXPECT_EQ(back->GetType(), CScrRptItem::kHistogram);
    EXPECT_FALSE(WriteScriptReportItem(ss, nullptr));
}

TEST(ScrRptItem, UnknownTypeCodeFailsWithoutReadingFurther) {
    std::stringstream ss;
    NStream::Write<WORD>(ss, 5);
    NStream::Write<BYTE>(ss, 0x42);
    std::unique_ptr<CScrRptItem> item;
    EXPECT_FALSE(ReadScriptReportItem(0, ss, item));
    EXPECT_EQ(item, nullptr);
    // Position 2 is just past the type code, so the 0x42 byte is still unread.
    EXPECT_EQ(ss.tellg(), std::streampos(2));
}

TEST(ScrRptItem, FindWordIndex) {
    EXPECT_EQ(FindWordIndex(3, {1, 3, 3}), 1u);
    // A missing word gives the list's length: 2 for {1, 3} and 0 for an empty list.
    EXPECT_EQ(FindWordIndex(9, {1, 3}), 2u);
    EXPECT_EQ(FindWordIndex(9, {}), 0u);
}

} // namespace
