/*
 * Checks how a document object is chosen and built for a file, and which options it then works
 * with. Factories are registered per subset type with a precedence; ChooseSubsetCode picks the
 * type from a file's contents, and the create functions build the object and bind it to the file.
 * The options tests follow the path from a registered application name to the flags an object
 * sees. Factories and options outlive a single test, so the tests depend on repeated registration
 * being harmless.
 */
#include "CatalogueTestSupport.h"

#include "core/catalogue/SubsetFactory.h"
#include "core/storage/SubsetOptions.h"

#include <boost/format.hpp>
#include <cerrno>
#include <fstream>
#include <set>

using namespace NCatalogueTest;

namespace {

constexpr int kOption = 5120;

// The document kinds of the application, registered once for the process as the application does.
void RegisterTestFactories() {
    // Builds one factory per type. The inner lambda copies the type, because it is called long
    // after this function has returned, and it asks for the catalogue at each creation, so a
    // factory kept from an earlier test does not hold on to a catalogue of that time.
    const auto make = [](WORD type) {
        return [type](const CFileSpec& spec, int mode) -> std::unique_ptr<CCoordSubset> {
            return std::make_unique<CTestDoc>(GetFileCatalogue(), spec, mode, type);
        };
    };
    // The second number is the precedence, where the higher one wins. The last two kinds share 1
    // on purpose, so that a tie can be tested.
    for (const auto& [code, precedence] : std::initializer_list<std::pair<WORD, int>>{
             {kMethod, 4}, {kSample, 3}, {kConditions, 2}, {kPenetrometer, 1}, {kReportOptions, 1}})
        RegisterCoordSubsetFactory(code, make(code), precedence);
}

class SubsetFactoryTest : public CCatalogueTest {
protected:
    // Runs for each test, but registering a code again is refused and leaves the first factory in
    // place, so the repeats change nothing.
    SubsetFactoryTest() { RegisterTestFactories(); }
};

struct SChoiceCase {
    std::set<WORD> types;
    WORD expected;
};

class SubsetFactoryChoiceTest : public SubsetFactoryTest,
                                public ::testing::WithParamInterface<SChoiceCase> {};

TEST_P(SubsetFactoryChoiceTest, TheFilesContentsChooseTheDocumentKind) {
    EXPECT_EQ(ChooseSubsetCode(GetParam().types), GetParam().expected);
}

// With precedences 3, 2 and 4 for sample, conditions and method, the first case gives method.
// Types without a factory, such as 7 or 100, do not count, and 0 means that no kind fits.
INSTANTIATE_TEST_SUITE_P(Contents, SubsetFactoryChoiceTest,
                         ::testing::Values(SChoiceCase{{kSample, kConditions, kMethod}, kMethod},
                                           SChoiceCase{{kSample, kConditions}, kSample},
                                           SChoiceCase{{kConditions, kPenetrometer}, kConditions},
                                           SChoiceCase{{kPenetrometer, kReportOptions},
                                                       kReportOptions}, // ties go to the higher code
                                           SChoiceCase{{kPenetrometer, 100, 101}, kPenetrometer},
                                           SChoiceCase{{100, 7}, 0}, SChoiceCase{{}, 0}));

struct SFileCase {
    std::vector<WORD> subsets;
    WORD expected;
};

class SubsetFactoryFileTest : public SubsetFactoryTest, public ::testing::WithParamInterface<SFileCase> {};

TEST_P(SubsetFactoryFileTest, AFileOpensAsTheKindItHolds) {
    std::map<WORD, std::string> subsets;
    // Each subset gets a text naming its own type, so the payload check below shows that the
    // object read the right subset and not merely that it has the right type.
    for (WORD type : GetParam().subsets)
        subsets[type] = "data of " + std::to_string(type);
    MakeFile("doc.smp", subsets);
    std::unique_ptr<CCoordSubset> object = CreateCoordSubsetFromFile(Spec("doc.smp"), HUB_READ, true);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetSubsetType(), GetParam().expected);
    EXPECT_TRUE(object->IsBound());
    EXPECT_EQ(static_cast<CTestDoc&>(*object).payload, "data of " + std::to_string(GetParam().expected));
    EXPECT_EQ(object->GetSubsetFile()->GetUserCount(), 1) << "the probe released the file";
}

INSTANTIATE_TEST_SUITE_P(Files, SubsetFactoryFileTest,
                         ::testing::Values(SFileCase{{kSample, kConditions, kMethod}, kMethod},
                                           SFileCase{{kSample, kConditions}, kSample},
                                           SFileCase{{kConditions, kPenetrometer}, kConditions}));

TEST_F(SubsetFactoryTest, AFileWithoutARegisteredKindOrNotAFileGivesNone) {
    // Type 7 has no factory, so the file is opened and examined but gives no object, and it must
    // be closed again. Unlike CreateCoordSubset, which can return an unbound object, this function
    // returns null on these failures.
    MakeFile("other.smp", {{7, "x"}});
    EXPECT_EQ(CreateCoordSubsetFromFile(Spec("other.smp"), HUB_READ, true), nullptr);
    EXPECT_FALSE(IsOpen("other.smp"));
    std::ofstream(PathOf("junk.smp")) << "not a subset file at all";
    EXPECT_EQ(CreateCoordSubsetFromFile(Spec("junk.smp"), HUB_READ, true), nullptr);
    EXPECT_EQ(CreateCoordSubsetFromFile(Spec("none.smp"), HUB_READ, true), nullptr);
}

TEST_F(SubsetFactoryTest, RegisteringACodeTwiceKeepsTheFirst) {
    int replacementCalls = 0;
    // Were this accepted, the creation below would return null, and sample's precedence would drop
    // from 3 to 1, below the 2 of conditions. The lambda also refers to a local counter, so it
    // must not stay registered after the test.
    EXPECT_FALSE(RegisterCoordSubsetFactory(
        kSample,
        [&](const CFileSpec&, int) -> std::unique_ptr<CCoordSubset> {
            ++replacementCalls;
            return nullptr;
        },
        1));
    EXPECT_NE(CreateCoordSubset(kSample, Spec("new.smp"), HUB_EXCLUSIVE, true), nullptr);
    EXPECT_EQ(replacementCalls, 0);
    EXPECT_EQ(ChooseSubsetCode({kSample, kConditions}), kSample) << "the precedence stayed too";
}

TEST_F(SubsetFactoryTest, AnUnknownCodeBuildsNothing) {
    EXPECT_FALSE(HasCoordSubsetFactory(4711));
    EXPECT_EQ(CreateCoordSubset(4711, Spec("new.smp"), HUB_EXCLUSIVE, true), nullptr);
}

TEST_F(SubsetFactoryTest, ANewFileIsMarkedWithTheTypesApplicationName) {
    catalogue.RegisterAppName(kSample, Text("T410"));
    catalogue.RegisterAppName(kConditions, Text("T2XX"));
    std::unique_ptr<CCoordSubset> object =
        CreateCoordSubset(kConditions, Spec("new.smp"), HUB_EXCLUSIVE, true);
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(object->IsBound());
    EXPECT_EQ(object->GetSubsetFile()->GetAttribute(FATTR_TYPE_APPNAME), Text("T2XX"));

    // A file that already exists keeps the name it carries: T410 is registered for its type, yet
    // the attribute stays as it was.
    MakeFile("old.smp", {{kSample, "x"}}, {{FATTR_TYPE_APPNAME, "kept"}});
    object = CreateCoordSubset(kSample, Spec("old.smp"), HUB_EXCLUSIVE, true);
    EXPECT_EQ(object->GetSubsetFile()->GetAttribute(FATTR_TYPE_APPNAME), Text("kept"));
}

TEST_F(SubsetFactoryTest, AMissingFolderPosts2646AndStillReturnsTheUnboundObject) {
    const CFileSpec spec = SpecOf(home.Path() + "/no such folder/new.smp");
    std::unique_ptr<CCoordSubset> object = CreateCoordSubset(kSample, spec, HUB_EXCLUSIVE, true);
    // The object is returned even though its file could not be created, so callers have to test
    // IsBound and not just the pointer.
    ASSERT_NE(object, nullptr);
    EXPECT_FALSE(object->IsBound());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].second, CStr(FormatFromResource(2646) % spec.GetDisplayPath()));
}

// The refusal says why: the file is write-protected (error 13).
TEST_F(SubsetFactoryTest, AFileThatMayNotBeWrittenPostsItsReason) {
    MakeFile("ro.smp", {{kSample, "x"}});
    MakeReadOnly("ro.smp");
    std::unique_ptr<CCoordSubset> object = CreateCoordSubset(kSample, Spec("ro.smp"), HUB_EXCLUSIVE, true);
    ASSERT_NE(object, nullptr);
    EXPECT_FALSE(object->IsBound());
    ASSERT_EQ(messages.shown.size(), 1u);
    // The message is built from the path, the error number and the text for that number, in this
    // order.
    EXPECT_EQ(messages.shown[0].second, CStr(FormatFromResource(5222) % Spec("ro.smp").GetDisplayPath() %
                                             EACCES % FileErrorText(EACCES)));
}

TEST_F(SubsetFactoryTest, AnyOtherFailureIsReportedOnlyWhenAsked) {
    MakeFile("a.smp", {{kSample, "x"}});
    // Holds the file exclusively until the end of the test, which makes both attempts below fail.
    // They differ in the last argument alone, which decides whether the user is told.
    CTestDoc editor(&catalogue, Spec("a.smp"), HUB_EXCLUSIVE, kSample);
    EXPECT_FALSE(CreateCoordSubset(kSample, Spec("a.smp"), HUB_EXCLUSIVE, false)->IsBound());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(CreateCoordSubset(kSample, Spec("a.smp"), HUB_EXCLUSIVE, true)->IsBound());
    EXPECT_TRUE(messages.Saw(UMK_OK, Text("in use")));
}

// Options registered by a test stay for the process, so each test uses names of its own.
TEST(SubsetOptionsTest, UnknownNamesGiveTheCurrentOptionsAndSelectNothing) {
    const auto current = GetCurrentSubsetOptions();
    ASSERT_NE(current, nullptr);
    EXPECT_FALSE(HasSubsetOptions(Text("OptionsTest-unknown")));
    // An unknown name falls back to the current options instead of null, so only HasSubsetOptions
    // tells whether a name is registered.
    EXPECT_EQ(FindSubsetOptions(Text("OptionsTest-unknown")), current);
    SelectFileContext(Text("OptionsTest-unknown"));
    EXPECT_EQ(GetCurrentSubsetOptions(), current);
    // Null options are accepted with a result of true, yet nothing is registered under the name.
    EXPECT_TRUE(RegisterSubsetOptions(Text("OptionsTest-null"), nullptr));
    EXPECT_FALSE(HasSubsetOptions(Text("OptionsTest-null")));
}

TEST(SubsetOptionsTest, RegisteringAgainAddsMissingIdsAndKeepsExistingFlags) {
    const CStr name = Text("OptionsTest-merge");
    CSubsetOptions first;
    first.SetFlag(kOption, 1);
    first.SetExtraFlag(1, 1);
    ASSERT_TRUE(RegisterSubsetOptions(name, &first));
    first.SetFlag(kOption, 0);
    EXPECT_TRUE(FindSubsetOptions(name)->GetFlag(kOption)) << "the registry holds its own copy";

    // Merging adds what is missing and overwrites nothing: kOption stays 1 despite the 0 here,
    // flag 42 is added, and the extra flags 1 and 2 are both present. An id that was never set,
    // such as 7, reads as false.
    CSubsetOptions second;
    second.SetFlag(kOption, 0);
    second.SetFlag(42, 1);
    second.SetExtraFlag(2, 1);
    EXPECT_TRUE(RegisterSubsetOptions(name, &second));
    const auto merged = FindSubsetOptions(name);
    EXPECT_TRUE(merged->GetFlag(kOption));
    EXPECT_TRUE(merged->GetFlag(42));
    EXPECT_FALSE(merged->GetFlag(7));
    EXPECT_EQ(merged->GetExtraFlags().size(), 2u);
    EXPECT_EQ(merged->GetNames(), std::vector<CStr>{name});

    // The selection is process-wide and is not undone here, so other tests must not expect
    // particular current options at their start.
    SelectFileContext(name);
    EXPECT_EQ(GetCurrentSubsetOptions(), merged);
}

TEST_F(SubsetFactoryTest, CreatingADocumentSelectsItsFamilysOptions) {
    CSubsetOptions family;
    family.SetFlag(kOption, 1);
    RegisterSubsetOptions(Text("FactoryTest-family"), &family);
    // This name links the type to its options: creating a method document looks it up, makes the
    // options of that name current, and the new file then takes the current ones.
    catalogue.RegisterAppName(kMethod, Text("FactoryTest-family"));
    std::unique_ptr<CCoordSubset> object = CreateCoordSubset(kMethod, Spec("m.smp"), HUB_EXCLUSIVE, true);
    EXPECT_EQ(GetCurrentSubsetOptions(), FindSubsetOptions(Text("FactoryTest-family")));
    EXPECT_TRUE(object->GetFileContext().GetFlag(kOption)) << "a new file takes the current options";
}

TEST_F(SubsetFactoryTest, AnObjectTakesTheOptionsOfItsFilesApplication) {
    CSubsetOptions own, foreign;
    own.SetFlag(kOption, 1);
    foreign.SetFlag(kOption, 0);
    RegisterSubsetOptions(Text("T410"), &own);
    RegisterSubsetOptions(Text("FactoryTest-foreign"), &foreign);
    MakeFile("own.smp", {{kSample, "x"}}, {{FATTR_APPNAME, "T410"}});
    MakeFile("foreign.smp", {{kSample, "x"}}, {{FATTR_APPNAME, "FactoryTest-foreign"}});
    MakeFile("unregistered.smp", {{kSample, "x"}}, {{FATTR_APPNAME, "FactoryTest-nobody"}});
    catalogue.RegisterAppName(kSample, Text("T410"));

    CTestDoc ownDoc(&catalogue, Spec("own.smp"), HUB_READ, kSample);
    EXPECT_TRUE(ownDoc.GetFileContext().GetFlag(kOption));
    // Not a known application: the program's own family's options stand in.
    CTestDoc foreignDoc(&catalogue, Spec("foreign.smp"), HUB_READ, kSample);
    EXPECT_TRUE(foreignDoc.GetFileContext().GetFlag(kOption));
    catalogue.AddKnownApplication(Text("FactoryTest-foreign"));
    CTestDoc knownDoc(&catalogue, Spec("foreign.smp"), HUB_READ, kSample);
    EXPECT_FALSE(knownDoc.GetFileContext().GetFlag(kOption));
    // No options are registered under this file's application name, and the object then has no
    // flags at all instead of those of T410.
    CTestDoc nobodyDoc(&catalogue, Spec("unregistered.smp"), HUB_READ, kSample);
    EXPECT_TRUE(nobodyDoc.GetFileContext().GetFlags().empty());

    // The child is built from its parent and has no file argument, so its options can come only
    // through ownDoc.
    CTestDoc child(&ownDoc, kConditions);
    EXPECT_TRUE(child.GetFileContext().GetFlag(kOption)) << "a child uses its root's options";
}

} // namespace
