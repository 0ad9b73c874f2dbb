/*
 * Checks the script family tables, which the whole process shares, and the registries of named,
 * reference-counted entries. The fixture tests fill a table through SetScriptVariables or
 * SetScriptFamily, read it back through GetScriptVariableTable and its helpers, and empty it
 * afterwards so that the next test does not see it. Variant 1 has a table of its own, while the
 * other variants tried here share that of variant 0. The ScrNamedValues tests need no fixture,
 * since each builds its registries on the stack.
 */
#include "core/catalogue/ScriptFamily.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string Narrow(const CStr& text) {
    return text.GetNarrow();
}

// Stands in for a step prototype of the analysis scripts.
class CFakeStep : public IScrStepPrototype {
public:
    // The counter is optional. When given, it is written from the destructor and so must outlive
    // the step, even one owned by a process-wide table.
    CFakeStep(bool opensBlock, int* deleted) : m_opensBlock(opensBlock), m_deleted(deleted) {}
    ~CFakeStep() override {
        if (m_deleted)
            ++*m_deleted;
    }
    bool OpensConditionalBlock() const override { return m_opensBlock; }

private:
    bool m_opensBlock;
    int* m_deleted;
};

std::vector<std::unique_ptr<IScrStepPrototype>> Steps(std::initializer_list<int> kinds,
                                                      int* deleted = nullptr) {
    // 1 opens a block, 0 does not, -1 is an empty slot.
    std::vector<std::unique_ptr<IScrStepPrototype>> steps;
    for (int kind : kinds)
        steps.push_back(kind < 0 ? nullptr : std::make_unique<CFakeStep>(kind == 1, deleted));
    return steps;
}

// The family tables are process-wide: every test leaves them empty.
class ScriptFamilyTest : public testing::Test {
protected:
    void TearDown() override {
        for (int variant : {0, 1}) {
            SetScriptVariables(variant, 0, nullptr);
            GetScriptVariableTable(variant).SetFamily(CStr(), 0, {});
            GetScriptVariableTable(variant).GetNames().clear();
        }
        // A registrar may hold references to locals of the finished test body, so it must be gone
        // before another test calls SetScriptFamily.
        SetScrSampleFileTypesRegistrar(nullptr);
    }
};

} // namespace

TEST_F(ScriptFamilyTest, FiltersAndStringIdsPerVariant) {
    struct SCase {
        int variant;
        const char* conditions;
        const char* reportOptions;
        const char* sample;
        UINT stringId;
    };
    // Variants 2 and -1 have no table of their own and get the values of variant 0; variant 1 has
    // the -067 patterns and a different string id.
    const SCase cases[] = {
        {0, "*.SAC", "*.SRO", "*.SVT", 1050},
        {1, "*.SAC-067", "*.SRO-067", "*.SVT-067", 1620},
        {2, "*.SAC", "*.SRO", "*.SVT", 1050},
        {-1, "*.SAC", "*.SRO", "*.SVT", 1050},
    };
    for (const SCase& c : cases) {
        const CScrFamilyTable& table = GetScriptVariableTable(c.variant);
        EXPECT_EQ(Narrow(GetScriptConditionsFilter(table)), c.conditions) << c.variant;
        EXPECT_EQ(Narrow(GetScriptReportOptionsFilter(table)), c.reportOptions) << c.variant;
        EXPECT_EQ(Narrow(GetScriptSampleFilter(table)), c.sample) << c.variant;
        EXPECT_EQ(GetScriptVariantStringId(table), c.stringId) << c.variant;
    }
    EXPECT_EQ(&GetScriptVariableTable(7), &GetScriptVariableTable(0));
    EXPECT_NE(&GetScriptVariableTable(1), &GetScriptVariableTable(0));
}

TEST_F(ScriptFamilyTest, FormatValue) {
    // The last three numbers are the minimum width, the decimals and a switch for exponent
    // notation: 6, 2, 0 turns 3.14159 into 3.14 with two leading blanks. The second entry's result
    // is 11 characters long, so its width of 8 adds nothing.
    static const SScrVariableDesc variables[] = {
        {3000, 3100, 6, 2, 0},
        {3001, 3101, 8, 5, 1},
        {3002, 3102, 1, 0, 0},
        {3003, 3103, 20, 5, 0},
    };
    SetScriptVariables(0, 4, variables);

    struct SCase {
        WORD index;
        double value;
        const char* text;
    };
    const SCase cases[] = {
        {0, 3.14159, "  3.14"},
        {1, 1234.5, "1.23450e+03"},
        {2, 2.4, "2"},
        {2, 12.7, "13"}, // a field narrower than the number widens
        {3, -1.0, "            -1.00000"},
        {4, 1.0, ""}, // at the count
        {kNoScrVariable, 1.0, ""},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Narrow(CScrVariableRef(c.index).FormatValue(0, c.value)), c.text) << "index " << c.index;

    EXPECT_EQ(Narrow(CScrVariableRef(0).FormatValue(1, 3.14159)), "") << "variant 1 has no variables";
}

TEST_F(ScriptFamilyTest, InitVariableIndexMeansNone) {
    WORD index = 3;
    InitVariableIndex(index);
    EXPECT_EQ(index, 0xFFFF);
    EXPECT_EQ(CScrVariableRef().GetIndex(), 0xFFFF);
}

TEST_F(ScriptFamilyTest, VariablesAndUnitChoicesAreReadFromTheRegisteredTables) {
    static const SScrVariableDesc variables[] = {{3000, 3100, 6, 2, 0}, {3001, 3101, 8, 5, 1}};
    static const WORD units[] = {3200, 3201};
    static const double factors[] = {1.0, 6.894757};
    // The choices run parallel to the variables: entry 0 offers two units with a factor each,
    // while the count of 0 in entry 1 makes GetUnitChoices return null, as does an index past the
    // last variable.
    static const SScrUnitChoices choices[] = {{2, units, factors}, {0, nullptr, nullptr}};
    SetScriptVariables(1, 2, variables, choices);
    const CScrFamilyTable& table = GetScriptVariableTable(1);
    EXPECT_EQ(table.GetVariableCount(), 2);
    ASSERT_NE(table.GetVariable(1), nullptr);
    EXPECT_EQ(table.GetVariable(1)->nameId, 3001);
    EXPECT_EQ(table.GetVariable(2), nullptr);
    EXPECT_EQ(table.GetVariable(-1), nullptr);
    ASSERT_NE(table.GetUnitChoices(0), nullptr);
    EXPECT_EQ(table.GetUnitChoices(0)->factors[1], 6.894757);
    EXPECT_EQ(table.GetUnitChoices(1), nullptr) << "no choices listed";
    EXPECT_EQ(table.GetUnitChoices(2), nullptr);
}

TEST_F(ScriptFamilyTest, SettingAFamilyRegistersTheVariantsDocumentTypesFirst) {
    std::vector<int> registered;
    std::vector<WORD> prototypesAtRegistration;
    SetScrSampleFileTypesRegistrar([&](int variant) {
        registered.push_back(variant);
        prototypesAtRegistration.push_back(GetScriptVariableTable(variant).GetPrototypeCount());
    });

    SetScriptFamily(0, CStr(u"T300"), 1, Steps({0, 0, 1}));
    SetScriptFamily(1, CStr(u"T410"), 2, Steps({0}));
    SetScriptFamily(5, CStr(u"T300"), 1, Steps({0, 0, 1}));

    // Variant 5 reaches the registrar as 0. That third call still sees the 3 steps set by the
    // first SetScriptFamily, so the registrar runs before the old prototypes are replaced.
    EXPECT_EQ(registered, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(prototypesAtRegistration, (std::vector<WORD>{0, 0, 3}));
    const CScrFamilyTable& table = GetScriptVariableTable(0);
    EXPECT_EQ(Narrow(table.GetFamilyName()), "T300");
    EXPECT_EQ(table.GetFlag(), 1);
    EXPECT_EQ(table.GetPrototypeCount(), 3);
    EXPECT_EQ(GetScriptVariableTable(1).GetFlag(), 2);
}

TEST_F(ScriptFamilyTest, SettingAFamilyWithoutARegistrarStillSetsIt) {
    SetScriptFamily(1, CStr(u"T410"), 1, Steps({1}));
    EXPECT_EQ(GetScriptVariableTable(1).GetPrototypeCount(), 1);
}

TEST_F(ScriptFamilyTest, FindFirstFlaggedPrototype) {
    // The empty slot at 1 must be skipped without a call through it, and of the two block openers
    // at 3 and 4 the earlier one wins.
    SetScriptFamily(0, CStr(u"T300"), 1, Steps({0, -1, 0, 1, 1}));
    const CScrFamilyTable& table = GetScriptVariableTable(0);
    EXPECT_EQ(FindFirstFlaggedPrototype(table), table.GetPrototype(3));

    SetScriptFamily(0, CStr(u"T300"), 1, Steps({0, -1, 0}));
    EXPECT_EQ(FindFirstFlaggedPrototype(table), nullptr);
    SetScriptFamily(0, CStr(u"T300"), 1, {});
    EXPECT_EQ(FindFirstFlaggedPrototype(table), nullptr);
}

TEST_F(ScriptFamilyTest, PrototypesAreDeletedWhenReplacedAndAtExit) {
    int deleted = 0;
    SetScriptFamily(0, CStr(u"T300"), 1, Steps({0, 1}, &deleted));
    // Setting the family again deletes the two steps of the first call. The 3 steps set here and
    // the one of variant 1 bring the counter to 6 when both tables are cleared.
    SetScriptFamily(0, CStr(u"T300"), 1, Steps({0, 0, 1}, &deleted));
    EXPECT_EQ(deleted, 2);
    SetScriptFamily(1, CStr(u"T410"), 1, Steps({1}, &deleted));

    // Clearing has to happen inside the test: the steps point to the local counter, which no
    // longer exists when TearDown runs.
    ClearScriptFamilies();
    EXPECT_EQ(deleted, 6);
    EXPECT_EQ(GetScriptVariableTable(0).GetPrototypeCount(), 0);
    EXPECT_EQ(GetScriptVariableTable(1).GetPrototypeCount(), 0);
    EXPECT_EQ(GetScriptVariableTable(0).GetPrototype(0), nullptr);
}

TEST_F(ScriptFamilyTest, GetNameAtTakesNamesInKeyOrder) {
    ScrNameMap names{{5, CStr(u"second")}, {2, CStr(u"first")}};
    // The argument is a position, not a key: position 0 is key 2 and position 1 is key 5. Position
    // 2 is past the end and gives an empty name although a key 2 exists.
    EXPECT_EQ(Narrow(GetNameAt(names, 0)), "first");
    EXPECT_EQ(Narrow(GetNameAt(names, 1)), "second");
    EXPECT_EQ(Narrow(GetNameAt(names, 2)), "");
    EXPECT_EQ(Narrow(GetNameAt(names, -1)), "");
}

TEST(ScrNamedValues, AddingKeepsNameOrder) {
    CScrNamedValues registry(0);
    CScrNamedEntry* b = registry.Add(CStr(u"B"));
    CScrNamedEntry* a = registry.Add(CStr(u"A"));
    ASSERT_EQ(registry.GetCount(), 2);
    EXPECT_EQ(registry.GetAt(0), a);
    EXPECT_EQ(registry.GetAt(1), b);
    EXPECT_EQ(registry.IndexOf(CStr(u"B")), 1);
    EXPECT_EQ(registry.IndexOf(CStr(u"A")), 0);
    // An unknown name gives 0 as well, the same as A, so IndexOf cannot tell whether a name is
    // present; Find can, as it returns null.
    EXPECT_EQ(registry.IndexOf(CStr(u"C")), 0);
    EXPECT_EQ(registry.Find(CStr(u"B")), b);
    EXPECT_EQ(registry.Find(CStr(u"C")), nullptr);
}

TEST(ScrNamedValues, NameOrderComparesCodeUnitsNotTheLocale) {
    CScrNamedValues registry(1);
    // Upper-case letters come before lower-case ones (Z is 0x5A, a is 0x61), and 10 comes before 9
    // because the comparison is settled at the first character.
    for (const char16_t* name : {u"b", u"\u00e9", u"a", u"Z", u"B", u"10", u"9"})
        registry.Add(CStr(name));
    const std::vector<std::u16string> expected = {u"10", u"9", u"B", u"Z", u"a", u"b", u"\u00e9"};
    ASSERT_EQ(registry.GetCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < registry.GetCount(); ++i)
        EXPECT_EQ(registry.GetAt(i)->GetName().Value(), expected[static_cast<std::size_t>(i)]) << i;
}

TEST(ScrNamedValues, ANameMayOccurTwice) {
    CScrNamedValues registry(0);
    CScrNamedEntry* first = registry.Add(CStr(u"Run"));
    CScrNamedEntry* second = registry.Add(CStr(u"Run"));
    EXPECT_NE(first, second);
    EXPECT_EQ(registry.GetCount(), 2);
    // Find returns the entry added first; once its single reference is released, the same name
    // leads to the second.
    EXPECT_EQ(registry.Find(CStr(u"Run")), first);
    first->Release();
    EXPECT_EQ(registry.Find(CStr(u"Run")), second);
}

TEST(ScrNamedValues, EntriesStartWithOneReferenceAndNoValues) {
    CScrNamedValues registry(1);
    CScrNamedEntry* entry = registry.Add(CStr(u"Store"));
    EXPECT_EQ(entry->GetVariant(), 1);
    EXPECT_EQ(entry->GetRefCount(), 1);
    EXPECT_TRUE(entry->GetValues().empty());
    entry->GetValues().push_back(7);
    // SetCount does not keep earlier values: the 7 is gone and three zeros are left.
    entry->SetCount(3);
    EXPECT_EQ(entry->GetValues(), (std::vector<WORD>{0, 0, 0}));
}

TEST(ScrNamedValues, ReleasingTheLastReferenceRemovesTheEntry) {
    CScrNamedValues registry(0);
    registry.Add(CStr(u"A"));
    CScrNamedEntry* entry = registry.Add(CStr(u"B"));
    // Add hands out one reference and AddRef makes it two, so the first Release leaves the entry
    // in place and the second takes it out of the registry.
    entry->AddRef();
    entry->Release();
    EXPECT_EQ(registry.Find(CStr(u"B")), entry) << "one reference is left";
    entry->Release();
    EXPECT_EQ(registry.Find(CStr(u"B")), nullptr);
    EXPECT_EQ(registry.GetCount(), 1);
}

TEST(ScrNamedValues, RemoveLeavesEntriesOfOtherRegistriesAlone) {
    CScrNamedValues registry(0);
    CScrNamedValues other(0);
    // Both registries hold an entry named X, so Remove has to go by the entry itself; going by
    // name would take out the wrong one.
    CScrNamedEntry* foreign = other.Add(CStr(u"X"));
    registry.Add(CStr(u"X"));
    registry.Remove(foreign);
    EXPECT_EQ(registry.GetCount(), 1);
    EXPECT_EQ(other.GetCount(), 1);
    other.Remove(foreign);
    EXPECT_EQ(other.GetCount(), 0);
}
