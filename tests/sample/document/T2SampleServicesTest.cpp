/*
 * Runs the sample services against real files in a temporary folder, with a default sample loaded
 * through the file subsystem and the services installed for the length of each test. The tests
 * follow a sample's name and number from the default sample into a new one and back to disk, the
 * notice given when a sample is written, and how samples, other documents and damaged files are
 * told apart. File families and document factories are registered before the default sample is
 * loaded, and the services are installed last.
 */
#include "sample/document/T2SampleServices.h"

#include "core/catalogue/FileSubsystem.h"
#include "core/storage/SubsetOptions.h"
#include "platform/runtime/TextCodec.h"
#include "sample/document/FileFamilies.h"
#include "sample/document/T2Sample.h"
#include "support/TempHome.h"
#include "tests/core/CatalogueTestSupport.h"
#include "tests/sample/DefaultSampleSource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using NCatalogueTest::SpecOf;
using NCatalogueTest::Text;

class T2SampleServicesTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared: home exists before m_files needs its path,
    // and the current subset options are kept before the file subsystem is constructed. EXPECT is
    // used because the ASSERT macros return from the function, which a constructor does not allow.
    T2SampleServicesTest()
        : m_context(GetCurrentSubsetOptions()), m_files(Text("T410"), SpecOf(home.Path() + "/hgporo.INI")) {
        std::filesystem::create_directories(Folder());
        RegisterFileFamilies(Text("T410"));
        RegisterT2DocumentFactories();
        CDefaultSampleSource source(home.Path() + "/T410.SMP");
        EXPECT_TRUE(m_files.LoadDefaultObjects(source));
        defaults = dynamic_cast<CSampleBase*>(m_files.GetDefaultObject(kSampleDocumentType));
        m_previous = SetSampleServices(&services);
    }
    // This body runs before any member is destroyed, so the earlier services are back in place
    // while this object's services still exist.
    ~T2SampleServicesTest() override {
        SetSampleServices(m_previous);
        RestoreCurrentSubsetOptions(m_context);
    }

    std::string Folder() const { return home.Path() + "/data"; }
    CStr FolderText() const { return Text(Folder()); }
    CFileSpec Spec(const std::string& name) const { return SpecOf(Folder() + "/" + name); }

    // Returns a sample already written once to its own file and still open exclusively; the caller
    // must release it before changing or reopening that file.
    std::unique_ptr<CT2Sample> NewSample(const std::string& name) {
        auto sample = CreateT2Sample(Spec(name), HUB_EXCLUSIVE);
        sample->SetDefaults();
        EXPECT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
        return sample;
    }

    CTempHome home;
    CT2SampleServices services;
    // Not owned here. It is null when the default object is absent or is no CSampleBase, so a test
    // that uses it checks it first.
    CSampleBase* defaults = nullptr;

private:
    std::shared_ptr<CSubsetOptions> m_context;
    CFileSubsystem m_files;
    ISampleServices* m_previous = nullptr;
};

TEST_F(T2SampleServicesTest, ProposedNamesSkipFilesThatExistAndTakingOneAdvancesTheDefault) {
    ASSERT_NE(defaults, nullptr);
    defaults->GetIdControl().SetIDTemplate(Text("S-$"));
    defaults->GetIdControl().SetMask(Text("~~~"));
    // Sequence 1 in the three-place mask gives 001, which replaces the $ of the template: S-001,
    // plus the extension .SMP.
    defaults->GetIdControl().SetSequence(1);
    const CStr first = services.GetNextFreeSampleName(kSampleDocumentType, FolderText());
    ASSERT_FALSE(first.IsEmpty());
    EXPECT_EQ(first, Text("S-001.SMP"));
    // The temporary stream closes at the end of this statement, so the name is taken on disk
    // before the next proposal is asked for.
    std::ofstream(Folder() + "/" + NPlatform::Utf16ToUtf8(first.Value())) << "x";
    const CStr second = services.GetNextFreeSampleName(kSampleDocumentType, FolderText());
    EXPECT_NE(second, first);
    EXPECT_FALSE(Spec(NPlatform::Utf16ToUtf8(second.Value())).FileExists());

    // The new sample takes the proposed number; the default moves past it and keeps that in its file.
    const DWORD proposed = defaults->GetIdControl().GetSequence();
    auto sample = NewSample("new.smp");
    ASSERT_TRUE(services.TakeNextIdentifier(kSampleDocumentType, *sample));
    EXPECT_EQ(sample->GetIdControl().GetSequence(), proposed);
    EXPECT_EQ(defaults->GetIdControl().GetSequence(), proposed + 1);
    // Read from the file rather than from the object in memory, which proves that the advanced
    // number was stored.
    auto reread = CreateT2Sample(defaults->GetFileSpec(), HUB_READ);
    ASSERT_TRUE(reread && reread->IsBound());
    EXPECT_EQ(reread->GetIdControl().GetSequence(), proposed + 1);
}

TEST_F(T2SampleServicesTest, SavedSamplesReachTheHandlerUntilItIsRemoved) {
    std::vector<CStr> written;
    services.SetWrittenSampleHandler(
        [&written](const CFileSpec& spec) { written.push_back(spec.GetPath()); });
    auto sample = NewSample("w.smp");
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.back(), Spec("w.smp").GetPath());
    // Compared with later instead of a fixed number, since one save may call the handler more than
    // once.
    const std::size_t count = written.size();
    services.SetWrittenSampleHandler(nullptr);
    EXPECT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
    EXPECT_EQ(written.size(), count);
}

TEST_F(T2SampleServicesTest, SamplesAreToldFromOtherDocumentsAndADamagedOneCountsAsFailedRead) {
    auto sample = NewSample("s.smp");
    EXPECT_TRUE(services.IsSample(*sample));
    EXPECT_FALSE(services.HasReadFailed(*sample));
    EXPECT_EQ(services.GetSampleStatus(*sample), sample->GetStatus());
    NCatalogueTest::CTestDoc other(GetFileCatalogue(), Spec("t.txt"), HUB_EXCLUSIVE, 4242);
    EXPECT_FALSE(services.IsSample(other));
    EXPECT_EQ(services.GetSampleStatus(other), 0);
    // Closes the exclusively opened sample before its file is shortened and opened again.
    sample.reset();
    // A part cut short on disk: the sample opens damaged and must never be written over.
    const std::string path = Folder() + "/s.smp";
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 40);
    auto damaged = CreateT2Sample(Spec("s.smp"), HUB_EXCLUSIVE);
    if (damaged && damaged->IsBound()) {
        EXPECT_TRUE(services.HasReadFailed(*damaged));
    }
}

} // namespace
