/*
 * Exercises the table that holds the active unit code of each unit family, from its defaults to
 * its storage in an INI file. Setting a master family passes its code on to the dependents linked
 * to it, then tells the registered observers. Saving writes the label text of a unit and loading
 * looks that text up again, so codes themselves are not stored. Most tests use a CBaseUnits of
 * their own, but observers are shared: they hear changes made through a local object as well as
 * through the common instance.
 */
#include "UnitsTestSupport.h"

#include "core/storage/IniFile.h"
#include "core/units/BaseUnits.h"
#include "core/units/UnitFamilies.h"
#include "platform/runtime/TextCodec.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Gives each family a plain function of one type, so that a table can name families and fetch them
// only when a case runs.
template <class F> const CUnitsType& Family() {
    return F::Instance();
}

struct SActiveCase {
    const char* name;
    const CUnitsType& (*family)();
    short code;
};

// A dependent reports the default of its master. Code 0 is a real unit; a family without an entry
// gives UNIT_CODE_UNKNOWN instead.
TEST(BaseUnits, DefaultsBeforeAnyIniRead) {
    const CBaseUnits units;
    const SActiveCase cases[] = {
        {"Pressure", &Family<Pressure_T>, 12},
        {"GasPressure", &Family<GasPressure_T>, 34},
        {"GasVacLevel follows GasPressure", &Family<GasVacLevel_T>, 34},
        {"AbsTempInternalC follows AbsTemp", &Family<AbsTempInternalC_T>, 54},
        {"CircleArea_Inv follows CircleArea", &Family<CircleArea_Inv_T>, 2},
        {"SmallLength", &Family<SmallLength_T>, 0},
        {"DifferentialVolume follows SmallLength", &Family<DifferentialVolume_T>, 0},
        {"Cumulative_Sieve follows Cumulative", &Family<Cumulative_Sieve_T>, 7},
        {"GasAmountPerMin follows GasAmountAdsorbed", &Family<GasAmountPerMin_T>, 27},
        {"Height_Sqr follows Height", &Family<Height_Sqr_T>, 48},
        {"IntrusionEquil follows Intrusion", &Family<IntrusionEquil_T>, 66},
        {"single unit", &Family<Volume_T>, UNIT_CODE_UNKNOWN},
        {"invalid", &Family<InvalidUnits_T>, UNIT_CODE_UNKNOWN},
    };
    for (const SActiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(units.GetActiveUnit(c.family()), c.code);
    }
}

// Every family with more than one unit has an entry; the single-unit ones have none.
TEST(BaseUnits, TableHoldsExactlyTheFamiliesWithAChoice) {
    // Must run before the loop, which sees only the families registered in the control table.
    RegisterAllUnitFamilies();
    const CBaseUnits units;
    const CUnitsControlTable& table = *CUnitsType::GetControlTable();
    int multiUnit = 0;
    for (WORD i = 0; i < table.GetCount(); ++i) {
        const SUnitsControlEntry& entry = table[i];
        if (entry.typeId >= 186 && entry.typeId < 400)
            continue; // registered by tests
        // A family made from the identifier alone is enough to look up the entry.
        const CUnitsType family(entry.typeId, nullptr, nullptr, 0, 0);
        SCOPED_TRACE(entry.typeId);
        // IndexOf returns the number of entries when the family is missing, so a smaller index
        // means it was found.
        const bool hasEntry = units.GetActiveUnits().IndexOf(family) < units.GetActiveUnits().GetCount();
        EXPECT_EQ(hasEntry, entry.singleUnit == 0);
        multiUnit += entry.singleUnit == 0 ? 1 : 0;
    }
    EXPECT_EQ(units.GetActiveUnits().GetCount(), multiUnit);
    // The total is also fixed by number, so adding a family with a choice of units means changing
    // it here.
    EXPECT_EQ(units.GetActiveUnits().GetCount(), 23 + 33);
}

TEST(BaseUnits, MasterChangesReachEveryDependentButNotBack) {
    CBaseUnits units;
    units.SetActiveUnit(Pressure_T::Instance(), 13);
    EXPECT_EQ(units.GetActiveUnit(Pressure_Inv_T::Instance()), 13);
    EXPECT_EQ(units.GetActiveUnit(Pressure_Inv_Sqr_T::Instance()), 13);
    // Gauge pressure is not linked to Pressure and keeps its default.
    EXPECT_EQ(units.GetActiveUnit(GaugePressure_T::Instance()), 12);
    // A dependent set directly keeps its code until its master changes next.
    units.SetActiveUnit(AbsTempInternalC_T::Instance(), 53);
    EXPECT_EQ(units.GetActiveUnit(AbsTempInternalC_T::Instance()), 53);
    EXPECT_EQ(units.GetActiveUnit(AbsTemp_T::Instance()), 54);
    // AbsTemp already has code 54. Setting it again still passes the code on and so overwrites the
    // dependent's own 53.
    units.SetActiveUnit(AbsTemp_T::Instance(), 54);
    EXPECT_EQ(units.GetActiveUnit(AbsTempInternalC_T::Instance()), 54);
    // A single-unit family keeps its one unit.
    units.SetActiveUnit(Volume_T::Instance(), 12);
    EXPECT_EQ(units.GetActiveUnit(Volume_T::Instance()), UNIT_CODE_UNKNOWN);
}

TEST(BaseUnits, ADependentGivenACodeItLacksShowsBaseValuesUnlabelled) {
    // This test changes the common instance, which other tests use too, so the restore object
    // comes before the first change.
    CActiveUnitsRestore restore;
    CBaseUnits& units = CBaseUnits::Instance();
    units.SetActiveUnit(GasPressure_T::Instance(), 35);
    // Code 35 is passed on without asking whether the dependent has such a unit. Conversion then
    // leaves the value as it is and the label is empty, so the base value is not shown under a
    // wrong unit.
    EXPECT_EQ(units.GetActiveUnit(GasVacLevel_T::Instance()), 35);
    const UnitExpression vacuum(GasVacLevel_T::Instance());
    EXPECT_EQ(units.ToDisplay(250.0, vacuum), 250.0);
    EXPECT_EQ(units.GetLabel(vacuum, 1).Value(), u"");
    EXPECT_EQ(units.GetLabel(UnitExpression(GasPressure_T::Instance()), 1).Value(), u"atm");
}

// Dependents form a list linked by index, with -1 as its end: Pressure at 0 points to 2, and 2
// points to 1. Linking a pair again leaves the list alone, and a master without an entry gets
// none, so the count stays at 3.
TEST(ActiveUnitsArray, LinkingTwiceOrWithoutMasterChangesNothing) {
    CActiveUnitsArray table;
    table.AddActiveUnit(Pressure_T::Instance(), 13);
    table.LinkDependentUnit(Pressure_T::Instance(), Pressure_Inv_T::Instance());
    table.LinkDependentUnit(Pressure_T::Instance(), Pressure_Inv_Sqr_T::Instance());
    table.LinkDependentUnit(Pressure_T::Instance(), Pressure_Inv_T::Instance());
    table.LinkDependentUnit(GasPressure_T::Instance(), GasVacLevel_T::Instance());
    ASSERT_EQ(table.GetCount(), 3);
    // The newest dependent heads the master's list.
    EXPECT_EQ(table[0].firstDependent, 2);
    EXPECT_EQ(table[2].nextDependent, 1);
    EXPECT_EQ(table[1].nextDependent, -1);
    // A dependent takes over the master's code when it is linked.
    EXPECT_EQ(table[1].code, 13);
    // Adding a family that is already present only changes its code. The dependents keep 13 until
    // PropagateToDependents is called.
    table.AddActiveUnit(Pressure_T::Instance(), 21);
    EXPECT_EQ(table.GetCount(), 3);
    EXPECT_EQ(table[1].code, 13);
    table.PropagateToDependents(0);
    EXPECT_EQ(table[1].code, 21);
    EXPECT_EQ(table[2].code, 21);
    // A missing family yields a stand-alone entry with the unknown code and the invalid family, so
    // callers need no null check.
    EXPECT_EQ(table.FindEntry(GasVacLevel_T::Instance()).code, UNIT_CODE_UNKNOWN);
    EXPECT_EQ(table.FindEntry(Volume_T::Instance()).family.GetTypeId(),
              InvalidUnits_T::Instance().GetTypeId());
    EXPECT_EQ(table.IndexOf(GasVacLevel_T::Instance()), 3);
}

// Each observer gets one call for the family that was set and none for the dependents that changed
// with it, such as Pressure_Inv.
TEST(BaseUnitsNotify, ObserversHearNewestFirst) {
    CBaseUnits units;
    std::vector<std::string> log;
    CRecordingObserver a("A", log);
    CRecordingObserver b("B", log);
    units.SetActiveUnit(Pressure_T::Instance(), 13);
    EXPECT_EQ(log, (std::vector<std::string>{"B:114=13", "A:114=13"}));
    log.clear();
    units.NotifyUnitsChanged();
    EXPECT_EQ(log, (std::vector<std::string>{"B:all", "A:all"}));
}

// Removes observers from inside its own notification.
class CRemovingObserver : public CBaseUnitsNotify {
public:
    // The owning pointers are held by reference, because the one that owns this object is filled
    // only after the constructor has returned.
    CRemovingObserver(std::vector<std::string>& log, std::unique_ptr<CBaseUnitsNotify>& self,
                      std::unique_ptr<CBaseUnitsNotify>& other)
        : m_log(log), m_self(self), m_other(other) {}
    void OnUnitsChanged() override {
        m_log.push_back("remover");
        m_other.reset();
        m_self.reset(); // last: this object is gone afterwards
    }

private:
    std::vector<std::string>& m_log;
    std::unique_ptr<CBaseUnitsNotify>& m_self;
    std::unique_ptr<CBaseUnitsNotify>& m_other;
};

TEST(BaseUnitsNotify, RemovalDuringAWalkIsSafe) {
    std::vector<std::string> log;
    CRecordingObserver first("first", log);
    // The next observer stands directly behind the remover, so a walk that had picked up its
    // successor before the call would go on to a deleted object.
    std::unique_ptr<CBaseUnitsNotify> next = std::make_unique<CRecordingObserver>("next", log);
    std::unique_ptr<CBaseUnitsNotify> remover;
    remover = std::make_unique<CRemovingObserver>(log, remover, next);
    CRecordingObserver last("last", log);
    // Order from the head: last, remover, next, first. The remover takes itself and next away.
    CBaseUnits::Instance().NotifyUnitsChanged();
    EXPECT_EQ(log, (std::vector<std::string>{"last:all", "remover", "first:all"}));
    EXPECT_EQ(remover, nullptr);
    log.clear();
    CBaseUnits::Instance().NotifyUnitsChanged();
    EXPECT_EQ(log, (std::vector<std::string>{"last:all", "first:all"}));
}

// Adds an observer from inside its notification.
class CAddingObserver : public CBaseUnitsNotify {
public:
    CAddingObserver(std::vector<std::string>& log, std::unique_ptr<CRecordingObserver>& added)
        : m_log(log), m_added(added) {}
    void OnUnitsChanged() override {
        // The check keeps the second walk from replacing the observer made in the first.
        if (!m_added)
            m_added = std::make_unique<CRecordingObserver>("added", m_log);
    }

private:
    std::vector<std::string>& m_log;
    std::unique_ptr<CRecordingObserver>& m_added;
};

// A new observer goes to the head, which the walk has already passed, so it is first heard in the
// second walk. The adder itself logs nothing.
TEST(BaseUnitsNotify, ObserversAddedDuringAWalkWaitForTheNext) {
    std::vector<std::string> log;
    std::unique_ptr<CRecordingObserver> added;
    CRecordingObserver old("old", log);
    CAddingObserver adder(log, added);
    CBaseUnits::Instance().NotifyUnitsChanged();
    EXPECT_EQ(log, (std::vector<std::string>{"old:all"}));
    log.clear();
    CBaseUnits::Instance().NotifyUnitsChanged();
    EXPECT_EQ(log, (std::vector<std::string>{"added:all", "old:all"}));
}

TEST(BaseUnitsNotify, CopiesAreObserversOfTheirOwn) {
    std::vector<std::string> log;
    CRecordingObserver original("x", log);
    {
        // Copying registers the copy as well, and the end of the block takes it off again: two log
        // lines inside, one afterwards.
        const CRecordingObserver copy(original);
        CBaseUnits::Instance().NotifyUnitsChanged();
        EXPECT_EQ(log.size(), 2u);
    }
    log.clear();
    CBaseUnits::Instance().NotifyUnitsChanged();
    EXPECT_EQ(log.size(), 1u);
}

// Each test gets its own fixture and thus its own temporary home, so the INI file does not exist
// until a test writes it.
class UserUnitsFile : public testing::Test {
protected:
    CFileSpec Spec() const { return CFileSpec(CStr(NPlatform::Utf8ToUtf16(m_home.Path() + "/hgporo.INI"))); }

    // The default text tells a missing key from one stored with an empty value, which several
    // tests depend on.
    std::u16string Stored(const char16_t* key) const {
        CStr value;
        CIniFile(Spec()).GetString(INI_PRIVATE, CStr(key), value, 160, CStr(u"<none>"));
        return value.Value();
    }

    void Store(const char16_t* key, const char16_t* value) {
        CIniFile ini(Spec());
        ini.WriteString(INI_PRIVATE, CStr(key), CStr(value));
    }

    CTempHome m_home;
};

// The expected texts mix codes set here with those derived from them: DifferentialVolume follows
// SmallLength to a label in micrometres, and AbsTempInternalC follows AbsTemp. GasPressure was not
// touched and is saved with its default.
TEST_F(UserUnitsFile, SavedByLabelTextAndLoadedBack) {
    CBaseUnits units;
    units.SetActiveUnit(Pressure_T::Instance(), 13);
    units.SetActiveUnit(SmallLength_T::Instance(), 18);
    units.SetActiveUnit(AbsTemp_T::Instance(), 53);
    units.SaveUserUnits(Spec());
    const std::pair<const char16_t*, const char16_t*> expected[] = {
        {u"Pressure", u"MPa"},
        {u"Length", u"\u00B5m"},
        {u"AbsTemp", u"\u00B0C"},
        {u"Poresize", u"Diameter"},
        {u"GasPressure", u"mmHg"},
        {u"Intrusion", u"mL"},
        {u"DifferentialVolume", u"mL/(g\u00B7\u00B5m)"},
        {u"AbsTempInternalC", u"\u00B0C"},
        // The later of the two families that share a key writes last.
        {u"GasPressureRate", u"mmHg/min"},
    };
    for (const auto& [key, value] : expected) {
        SCOPED_TRACE(CStr(key).GetNarrow());
        EXPECT_EQ(Stored(key), value);
    }
    // Families without a key store nothing.
    EXPECT_EQ(Stored(u"Pressure_Inv"), u"<none>");

    // A fresh object starts from the defaults, so the codes checked below can only come from the
    // file. Pressure_Inv has no key and gets 13 through its master.
    CBaseUnits loaded;
    loaded.LoadUserUnits(Spec());
    EXPECT_EQ(loaded.GetActiveUnit(Pressure_T::Instance()), 13);
    EXPECT_EQ(loaded.GetActiveUnit(Pressure_Inv_T::Instance()), 13);
    EXPECT_EQ(loaded.GetActiveUnit(SmallLength_T::Instance()), 18);
    EXPECT_EQ(loaded.GetActiveUnit(SmallLength_Sqr_T::Instance()), 18);
    EXPECT_EQ(loaded.GetActiveUnit(AbsTemp_T::Instance()), 53);
    EXPECT_EQ(loaded.GetActiveUnit(RelTemp_T::Instance()), 53);
}

// The stored texts differ from real labels only in case, "MPA" for "MPa", or match none at all. In
// either case the code stays as it was.
TEST_F(UserUnitsFile, MissingFileOrUnknownTextLeavesTheCodes) {
    CBaseUnits units;
    units.LoadUserUnits(Spec());
    EXPECT_EQ(units.GetActiveUnit(Pressure_T::Instance()), 12);
    // Exact comparison: case counts.
    Store(u"Pressure", u"MPA");
    Store(u"Length", u"\u00B5M");
    Store(u"Viscosity", u"nothing of the kind");
    units.LoadUserUnits(Spec());
    EXPECT_EQ(units.GetActiveUnit(Pressure_T::Instance()), 12);
    EXPECT_EQ(units.GetActiveUnit(SmallLength_T::Instance()), 0);
    EXPECT_EQ(units.GetActiveUnit(Viscosity_T::Instance()), 19);
}

TEST_F(UserUnitsFile, AnEmptyValueMatchesNoUnit) {
    Store(u"Pressure", u"");
    CBaseUnits units;
    // 21 is not the default, so the test would also notice if loading fell back to 12.
    units.SetActiveUnit(Pressure_T::Instance(), 21);
    units.LoadUserUnits(Spec());
    EXPECT_EQ(units.GetActiveUnit(Pressure_T::Instance()), 21);
}

// The dependent's own key must win over the code its master passes on. If AbsTemp were applied
// last, its 54 would overwrite the 53 read for AbsTempInternalC.
TEST_F(UserUnitsFile, DependentsWithAKeyEndWithTheirOwnChoice) {
    Store(u"AbsTemp", u"K");
    Store(u"AbsTempInternalC", u"\u00B0C");
    Store(u"Pressure", u"kPa");
    CBaseUnits units;
    units.LoadUserUnits(Spec());
    EXPECT_EQ(units.GetActiveUnit(AbsTemp_T::Instance()), 54);
    EXPECT_EQ(units.GetActiveUnit(AbsTempInternalC_T::Instance()), 53);
    // Without a key of its own a dependent follows the loaded master.
    EXPECT_EQ(units.GetActiveUnit(Pressure_Inv_T::Instance()), 21);
}

// SetActiveUnit accepts a code that the family does not have. No label belongs to it, so the key
// is written with an empty value, which a later load matches to no unit.
TEST_F(UserUnitsFile, ACodeTheFamilyLacksIsSavedEmpty) {
    CBaseUnits units;
    units.SetActiveUnit(Pressure_T::Instance(), 99);
    units.SaveUserUnits(Spec());
    EXPECT_EQ(Stored(u"Pressure"), u"");
}

// The codes stand in the order of the dialog's buttons: 18, 0, 1. The default code 0 therefore
// selects index 1, while code 7 is not listed and falls back to 0. Places not filled in keep the
// unknown code.
TEST(BaseUnits, ConfigureKeepsTheDialogEntries) {
    CBaseUnits units;
    SUnitsDialogEntry entries[2];
    entries[0].family = &CircleArea_T::Instance();
    entries[0].firstControlId = 101;
    entries[0].choiceCount = 2;
    entries[0].codes[0] = 2;
    entries[0].codes[1] = 3;
    entries[1].family = &SmallLength_T::Instance();
    entries[1].firstControlId = 104;
    entries[1].choiceCount = 3;
    entries[1].codes[0] = 18;
    entries[1].codes[1] = 0;
    entries[1].codes[2] = 1;
    units.Configure(30048, 2, entries);
    EXPECT_EQ(units.GetDialogTemplateId(), 30048);
    ASSERT_EQ(units.GetDialogEntries().size(), 2u);
    EXPECT_EQ(units.GetDialogEntries()[1].firstControlId, 104);
    EXPECT_EQ(units.GetDialogEntries()[1].codes[3], UNIT_CODE_UNKNOWN);
    // The button of the active code, or the first.
    EXPECT_EQ(entries[1].IndexOfCode(units.GetActiveUnit(SmallLength_T::Instance())), 1);
    EXPECT_EQ(entries[1].IndexOfCode(1), 2);
    EXPECT_EQ(entries[1].IndexOfCode(7), 0);
    // Configuring again adds to the entries instead of replacing them: 2 + 1 = 3.
    units.Configure(30048, 1, entries);
    EXPECT_EQ(units.GetDialogEntries().size(), 3u);
}

} // namespace
