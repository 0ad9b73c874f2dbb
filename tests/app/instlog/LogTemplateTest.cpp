/*
 * Checks how bracketed tokens in log texts are replaced, how template ids are mapped to other ids,
 * and how the values kept from an expansion become argument values of an event. Arguments are used
 * up from left to right, and an expansion returns both the finished text and the values behind it.
 * Handlers and remap ranges are registered outside the test objects, so a test has to take its own
 * away again. CPlaceholders does that in its destructor, and the remap test clears its ranges
 * itself.
 */
#include "app/instlog/LogTemplate.h"
#include "InstLogTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A named token's handler that says what it was asked.
class CFakePlaceholder : public NInstLog::CPlaceholder {
public:
    CFakePlaceholder(bool takesArgument, bool needsUnit, int kind)
        : m_takesArgument(takesArgument), m_needsUnit(needsUnit), m_kind(kind) {}

    // Ten times the argument, so that a value made by the handler can be told from the raw one:
    // 1.5 comes back as 15.0.
    SFormatted FormatValue(double value) const override { return {CStr(u"value"), value * 10}; }
    CStr FormatValueForUnit(double, const NInstLog::UnitConfigPtr& unit) const override {
        return CStr(u"value of ", unit->GetSerial());
    }
    CStr Text() const override { return CStr(u"text"); }
    CStr TextForUnit(const NInstLog::UnitConfigPtr& unit) const override { return unit->GetSerial(); }
    bool TakesArgument() const override { return m_takesArgument; }
    bool NeedsUnitConfig() const override { return m_needsUnit; }
    int ArgumentKind() const override { return m_kind; }

private:
    bool m_takesArgument;
    bool m_needsUnit;
    int m_kind;
};

// Registers handlers for one test and takes them away again.
class CPlaceholders {
public:
    // The token is given with its brackets and in upper case, and is remembered for the
    // destructor.
    void Add(const WCHAR* token, bool takesArgument, bool needsUnit, int kind) {
        NInstLog::RegisterLogPlaceholder(CStr(token),
                                         std::make_shared<CFakePlaceholder>(takesArgument, needsUnit, kind));
        m_tokens.emplace_back(token);
    }
    // Also runs when a failed ASSERT leaves the test early, so no handler stays behind for the
    // next test.
    ~CPlaceholders() {
        for (const CStr& token : m_tokens)
            NInstLog::UnregisterLogPlaceholder(token);
    }

private:
    std::vector<CStr> m_tokens;
};

std::u16string Expand(const WCHAR* text, std::vector<double> arguments,
                      const NInstLog::UnitConfigPtr& unit = nullptr) {
    return ExpandLogTemplateText(CStr(text), arguments, unit).text.Value();
}

// The digit is the number of decimals: [2] turns 12.3456 into 12.35. [SEC] gives whole numbers
// from 1 to 2147483647, so 0.2 and -40 both give 1, 7.5 gives 8 and 1e12 stops at the upper end.
// An unknown token, or one without an argument left, stays as written.
TEST(LogTemplateTest, NumericTokens) {
    struct SCase {
        const WCHAR* templateText;
        std::vector<double> arguments;
        const WCHAR* expected;
        // Counts the values kept, not the tokens: "[0] and [1]" with one argument gives 1.
        std::size_t values;
    };
    const SCase cases[] = {
        {u"Pressure [2] psia", {12.3456}, u"Pressure 12.35 psia", 1},
        {u"[SEC]", {0.2}, u"1", 1},
        {u"[SEC]", {7.5}, u"8", 1},
        {u"[SEC]", {-40.0}, u"1", 1},
        {u"[SEC] s", {1e12}, u"2147483647 s", 1},
        {u"[3a]", {1.0}, u"1.000", 1},
        {u"t [1].", {2.0}, u"t 2.0.", 1},
        {u"[0] and [1]", {2.4}, u"2 and [1]", 1},
        {u"[SEC] [2]", {}, u"[SEC] [2]", 0},
        {u"open [2", {3.0}, u"open 3.00", 1},
        {u"[] [x] [UNKNOWN] [", {1.0}, u"[] [x] [UNKNOWN] [", 0},
        {u"no tokens", {1.0, 2.0}, u"no tokens", 0},
        {u"", {1.0}, u"", 0},
    };
    for (const SCase& c : cases) {
        const SLogText result = ExpandLogTemplateText(CStr(c.templateText), c.arguments, nullptr);
        EXPECT_EQ(result.text, CStr(c.expected)) << CStr(c.templateText);
        EXPECT_EQ(result.values.size(), c.values) << CStr(c.templateText);
    }
    // The text is rounded, but the value behind it keeps all its digits.
    const SLogText pressure = ExpandLogTemplateText(CStr(u"[2]"), {12.3456}, nullptr);
    ASSERT_EQ(pressure.values.size(), 1u);
    EXPECT_EQ(pressure.values[0].kind, 1);
    EXPECT_DOUBLE_EQ(pressure.values[0].value, 12.3456);
}

TEST(LogTemplateTest, NamedTokensUseTheirHandlers) {
    CInstLogHome home;
    const auto unit = std::make_shared<CTestUnit>();
    CPlaceholders placeholders;
    placeholders.Add(u"[PORT]", false, false, 1);
    placeholders.Add(u"[SCALED]", true, false, 0);
    placeholders.Add(u"[UNITVALUE]", true, true, 5);
    placeholders.Add(u"[SERIAL]", false, true, 1);

    // A lower-case token finds the handler of its upper-case form.
    const SLogText port = ExpandLogTemplateText(CStr(u"on [port]"), {}, nullptr);
    EXPECT_EQ(port.text, CStr(u"on text"));
    ASSERT_EQ(port.values.size(), 1u);
    // This is not the handler's ArgumentKind: [PORT] was added with 1, yet its text value carries
    // 0. The plain numeric token in the test above carries 1.
    EXPECT_EQ(port.values[0].kind, 0);
    EXPECT_EQ(port.values[0].text, CStr(u"text"));

    // The handler takes 1.5 and leaves 2.0 for the numeric token.
    const SLogText scaled = ExpandLogTemplateText(CStr(u"[Scaled] [1]"), {1.5, 2.0}, nullptr);
    EXPECT_EQ(scaled.text, CStr(u"value 2.0"));
    ASSERT_EQ(scaled.values.size(), 2u);
    EXPECT_DOUBLE_EQ(scaled.values[0].value, 15.0);

    EXPECT_EQ(Expand(u"[UNITVALUE] [SERIAL]", {1.0}, unit), u"value of T4100123 T4100123");
    // Without a unit the tokens stay; the argument is still used up.
    EXPECT_EQ(Expand(u"[UNITVALUE] [SERIAL] [1]", {1.0, 2.0}), u"[UNITVALUE] [SERIAL] 2.0");
    // No argument left: the token stays and a numeric handler keeps the value 0.
    const SLogText missing = ExpandLogTemplateText(CStr(u"[SCALED]"), {}, nullptr);
    EXPECT_EQ(missing.text, CStr(u"[SCALED]"));
    ASSERT_EQ(missing.values.size(), 1u);
    EXPECT_EQ(missing.values[0].value, 0.0);
}

TEST(LogTemplateTest, TemplateIdsPassTheRemapTable) {
    // With no ranges added, an id passes through unchanged.
    EXPECT_EQ(NInstLog::RemapLogTemplateId(2822), 2822);
    EXPECT_EQ(ExpandLogTemplate(2823, {}, nullptr).text, CStr(2823u));
    EXPECT_TRUE(ExpandLogTemplate(0, {1.0}, nullptr).text.IsEmpty());
    // An id in a range moves to the range's target plus its distance from the start: 12 gives 2820
    // + 2 = 2822. Both ranges hold 12 and the one added first wins; 25 lies only in the second and
    // gives 1 + 15 = 16.
    NInstLog::AddLogTemplateRemap(10, 20, 2820);
    NInstLog::AddLogTemplateRemap(10, 30, 1);
    EXPECT_EQ(NInstLog::RemapLogTemplateId(12), 2822);
    EXPECT_EQ(NInstLog::RemapLogTemplateId(25), 16);
    // Once there are ranges, an id outside them gives 0, and template 0 expands to an empty text.
    EXPECT_EQ(NInstLog::RemapLogTemplateId(2822), 0);
    EXPECT_EQ(ExpandLogTemplate(11, {}, nullptr).text, CStr(2821u));
    EXPECT_TRUE(ExpandLogTemplate(2821, {}, nullptr).text.IsEmpty());
    // Must come before the last check, or 65000 would be turned into 0 and its own lookup would
    // not be tested.
    NInstLog::ClearLogTemplateRemaps();
    // A string id without a text: empty.
    EXPECT_TRUE(ExpandLogTemplate(65000, {1.0}, nullptr).text.IsEmpty());
}

TEST(LogTemplateTest, ArgumentValuesTakeTheDescriptorsFormats) {
    CPlaceholders placeholders;
    placeholders.Add(u"[NAME]", false, false, 1);
    // 7 is the column code and 3 the number of decimals, which is why 12.34567 displays as 12.346.
    const NInstLog::SArgFormat first[] = {{0, 7, 3}};
    const NInstLog::SArgFormat second[] = {{0, 8, 0}};
    // The empty lists are dropped: four go in and two stay. Formats and values are then paired by
    // position, so the second format goes to the text of [NAME].
    const NInstLog::SEventDesc desc(9000, 90, 1, 0, 0, 0, {first, {}, second, {}});
    ASSERT_EQ(desc.formats.size(), 2u);
    const SLogText expanded = ExpandLogTemplateText(CStr(u"[2] [NAME] [1]"), {12.34567, 5.0}, nullptr);
    ASSERT_EQ(expanded.values.size(), 3u);
    const auto args = BuildArgValues(desc, expanded);
    // The third value has no format and is left out.
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(args[0].columnCode, 7);
    EXPECT_EQ(args[0].textFlag, 0);
    EXPECT_DOUBLE_EQ(args[0].value.GetValue(), 12.34567);
    EXPECT_EQ(args[0].value.FormatForDisplay(), CStr(u"12.346"));
    EXPECT_EQ(args[1].columnCode, 8);
    EXPECT_EQ(args[1].textFlag, 1);
    EXPECT_EQ(args[1].text, CStr(u"text"));
    EXPECT_EQ(args[1].value.GetValue(), 0.0);
}

} // namespace
