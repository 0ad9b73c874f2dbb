// The program started with its data folders named on a share that does not answer (the file
// system holds every question about them, as a network share that has gone away does): the main
// window comes all the same, within the few seconds a user waits for it, while the share still has
// not answered; the user is told which folders do not answer, in a box and in the application log,
// and the program goes on with its own folders, which answer. The lab's setting stays for the next
// start.
#include "tests/app/startup/ShareSilence.h"

#include "core/catalogue/FileSelectorInfo.h"
#include "core/catalogue/FileSubsystem.h"
#include "platform/runtime/FolderProbe.h"
#include "platform/runtime/Profile.h"
#include "platform/runtime/TextCodec.h"
#include "support/HangLimit.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace NShareSilence;

// The records whose folders the settings put on the share, with their subfolder there.
struct SShareRecord {
    int kind;
    const char* key;
    const char* subfolder;
};
constexpr SShareRecord kShareRecords[] = {
    {1, "SampleDirectoryInfo", "data"},
    {2, "MethodDirectoryInfo", "param"},
    {11, "ReferenceDirectoryInfo", "referenc"},
    {3, "ScriptDirectoryInfo", "service"},
};

// A folder of the settings elsewhere, which answers.
constexpr int kExportKind = 14;
constexpr const char* kExportKey = "ExportDirectoryInfo";

// The records whose folder is the program folder's "data" unless the settings name another.
struct SDataRecord {
    int kind;
    const char* key;
};
constexpr SDataRecord kDataRecords[] = {
    {1, "SampleDirectoryInfo"},  {10, "StartDirectoryInfo"},   {13, "ImportDirectoryInfo"},
    {14, "ExportDirectoryInfo"}, {15, "ConvertDirectoryInfo"},
};

class StalledShareStartTest : public CRunningProgram {
protected:
    StalledShareStartTest() {
        PutShareAt(home.Path() + "/share");
        share->Stall();
        m_previousHook = NPlatform::InstallFolderProbeHook(
            [held = share](const std::string& folder) { held->Look(folder); });
    }

    // Every question the file system is asked about a path under the root waits until the share
    // answers again: once the test lets it, or once a question has waited kShareSilence.
    void PutShareAt(std::string root) {
        shareRoot = root;
        share->HoldBelow(std::move(root));
    }

    // The settings put the records of kShareRecords on the share, the export folder elsewhere.
    void NameShareAndExportFolders() {
        for (const SShareRecord& record : kShareRecords) {
            fs::create_directories(shareRoot + "/" + record.subfolder);
            privateLines += std::string("[") + record.key + "]\nDirectory=" + SharedFolder(record) + "\n";
        }
        fs::create_directories(ExportFolder());
        privateLines += std::string("[") + kExportKey + "]\nDirectory=" + ExportFolder() + "\n";
    }
    ~StalledShareStartTest() override {
        share->Answer();
        Stop();
        NHangLimit::CDeadline deadline;
        while (NPlatform::RunningFolderProbes() > 0 && !deadline.Passed())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(NPlatform::RunningFolderProbes(), 0) << "a question about a folder never ended";
        NPlatform::InstallFolderProbeHook(std::move(m_previousHook));
    }

    std::string SharedFolder(const SShareRecord& record) const {
        return shareRoot + "/" + record.subfolder + "/";
    }

    std::string ExportFolder() const { return home.Path() + "/exports/"; }

    std::string LogText() const {
        std::ifstream log(LogPath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
    }

    // The boxes shown whose text names the folder.
    int BoxesNaming(const std::string& folder) const {
        return static_cast<int>(BoxTextsNaming(folder).size());
    }

    std::vector<std::string> BoxTextsNaming(const std::string& folder) const {
        const std::u16string name(folder.begin(), folder.end());
        std::vector<std::string> texts;
        for (const auto& box : runner.MessageBoxes()) {
            if (box.text.find(name) != std::u16string::npos)
                texts.push_back(NPlatform::Utf16ToUtf8(box.text));
        }
        return texts;
    }

    // The lines of the application log that name the folder.
    std::vector<std::string> LogLinesNaming(const std::string& folder) const {
        std::istringstream log(LogText());
        std::vector<std::string> lines;
        for (std::string line; std::getline(log, line);) {
            if (line.find(folder) != std::string::npos)
                lines.push_back(line);
        }
        return lines;
    }

    // One box and one log line name the folder, each saying that it does not answer and what
    // stands in for it, in those words and not in the other's.
    void ExpectToldOnce(const std::string& folder, const std::string& standIn,
                        const std::string& wrong) const {
        const std::vector<std::string> boxes = BoxTextsNaming(folder);
        EXPECT_EQ(boxes.size(), 1U) << "one box for the folder, not one for each setting";
        std::vector<std::string> told = LogLinesNaming(folder);
        EXPECT_EQ(told.size(), 1U) << LogText();
        told.insert(told.end(), boxes.begin(), boxes.end());
        for (const std::string& text : told) {
            EXPECT_NE(text.find("does not answer"), std::string::npos) << text;
            EXPECT_NE(text.find(standIn), std::string::npos) << text;
            EXPECT_EQ(text.find(wrong), std::string::npos) << text;
        }
    }

    std::string Directory(const char* key) const {
        std::u16string directory;
        NPlatform::GetPrivateProfileString(NPlatform::Utf8ToUtf16(key), u"Directory", u"", directory, 10000,
                                           IniPath());
        return NPlatform::Utf16ToUtf8(directory);
    }

    // Shared with the threads it holds, which may outlive a failed test.
    std::shared_ptr<CStalledShare> share =
        std::make_shared<CStalledShare>(kShareSilence, NStalledShare::ESilenceFrom::EachLook);
    std::string shareRoot;

private:
    NPlatform::FolderProbeHook m_previousHook;
};

TEST_F(StalledShareStartTest, TheWindowComesTheFoldersThatDoNotAnswerAreNamedAndWhatAnswersIsUsed) {
    NameShareAndExportFolders();
    const SClock::time_point start = SClock::now();
    ASSERT_TRUE(Start("T430", "", false));
    const SClock::duration took = SClock::now() - start;
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_TRUE(share->Silent()) << "the window waited for the share";
    EXPECT_GT(share->Held(), 0) << "the share's folders were asked about";
    EXPECT_LT(took, kWindowLimit) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
                                  << " ms to the window";
    Settle();

    const CFileSubsystem* files = GetFileSubsystem();
    ASSERT_NE(files, nullptr);
    const std::string log = LogText();
    for (const SShareRecord& record : kShareRecords) {
        SCOPED_TRACE(record.key);
        const std::string folder = SharedFolder(record);
        // What answers is used meanwhile: the program's own folder of the kind.
        EXPECT_EQ(files->FindSelectorInfo(record.kind).GetLocation().GetLocalFolder(),
                  home.Path() + "/" + record.subfolder + "/");
        EXPECT_EQ(BoxesNaming(folder), 1) << "the user is told once";
        const std::size_t line = log.find(folder);
        ASSERT_NE(line, std::string::npos) << log;
        const std::size_t lineStart = log.rfind('\n', line) + 1;
        EXPECT_NE(log.substr(lineStart, log.find('\n', line) - lineStart).find("does not answer"),
                  std::string::npos)
            << log;
    }
    // A folder that answers is used as it is set, without a word.
    EXPECT_EQ(files->FindSelectorInfo(kExportKind).GetLocation().GetLocalFolder(), ExportFolder());
    EXPECT_EQ(BoxesNaming(ExportFolder()), 0);
    EXPECT_EQ(log.find(ExportFolder()), std::string::npos) << log;

    // The lab's setting is what the next start tries again.
    Stop();
    for (const SShareRecord& record : kShareRecords)
        EXPECT_EQ(Directory(record.key), SharedFolder(record)) << record.key;
}

// The lab keeps its documents, reports, imports, exports and files to convert in one folder on the
// share: the user is told of it once, in one box and one log line, and every one of the settings
// falls back to the program's data folder, and is kept for the next start.
TEST_F(StalledShareStartTest, AFolderFiveSettingsNameIsToldOfOnceAndEachOfThemFallsBack) {
    const std::string folder = shareRoot + "/lab/";
    fs::create_directories(folder);
    for (const SDataRecord& record : kDataRecords)
        privateLines += std::string("[") + record.key + "]\nDirectory=" + folder + "\n";
    ASSERT_TRUE(Start("T430", "", false));
    Settle();
    EXPECT_TRUE(share->Silent()) << "the start waited for the share";

    ExpectToldOnce(folder, "the default folder is used instead", "program folder");

    const CFileSubsystem* files = GetFileSubsystem();
    ASSERT_NE(files, nullptr);
    for (const SDataRecord& record : kDataRecords)
        EXPECT_EQ(files->FindSelectorInfo(record.kind).GetLocation().GetLocalFolder(), home.Path() + "/data/")
            << record.key;
    Stop();
    for (const SDataRecord& record : kDataRecords)
        EXPECT_EQ(Directory(record.key), folder) << record.key;
}

// The program's own data folder lies on the share (a link onto it, as a lab sets up a shared data
// folder), and no setting names another: the box says that the program folder stands in, which is
// what the records then use, once for the five records that default to it.
TEST_F(StalledShareStartTest, ADefaultFolderThatDoesNotAnswerIsToldOfOnceAsGivingWayToTheProgramFolder) {
    PutShareAt(home.Path() + "/data");
    ASSERT_TRUE(Start("T430", "", false));
    Settle();
    EXPECT_TRUE(share->Silent()) << "the start waited for the share";

    const std::string folder = home.Path() + "/data/";
    ExpectToldOnce(folder, "the program folder is used instead", "default folder");

    const CFileSubsystem* files = GetFileSubsystem();
    ASSERT_NE(files, nullptr);
    for (const SDataRecord& record : kDataRecords)
        EXPECT_EQ(files->FindSelectorInfo(record.kind).GetLocation().GetLocalFolder(), home.Path() + "/")
            << record.key;
}

} // namespace
