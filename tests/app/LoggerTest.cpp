/*
 * Follows a message from the free functions, such as PostUserMessage and AskUserYesNo, through the
 * installed logger into the log file and on to the sink. Until SetSink is called the logger only
 * queues; SetSink opens the log, converts or cuts an older one, and then works off the queue. A
 * test that needs an existing log therefore writes it first, installs the sink next and posts
 * last. CLogSinkDouble notes its calls in a record the fixture keeps, and a fake clock makes the
 * time in front of each line predictable.
 */
#include "app/Logger.h"

#include "AppTestFiles.h"
#include "LogSinkDouble.h"
#include "core/runtime/DateTime.h"
#include "core/storage/IniFile.h"
#include "platform/runtime/Clock.h"
#include "support/SpecialFiles.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <boost/format.hpp>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace {

// 409,600 bytes, the smallest limit a log can have; the tests that use other values compare
// against it.
constexpr DWORD k400KiB = 400 * 1024;

// The order of the members matters. The logger owns a sink that refers to m_record, so the record
// is declared first and destroyed after it. m_previous comes last because its initializer installs
// m_logger, which has to be constructed by then.
class LoggerTest : public testing::Test {
protected:
    LoggerTest() : m_previous(InstallUserMessageService(&m_logger)) {}
    // The former service is put back before the members go, so no message can reach a logger
    // already destroyed.
    ~LoggerTest() override { InstallUserMessageService(m_previous); }

    std::string LogPath() const { return m_home.Path() + "/hgporo.LOG"; }
    // Can be called again in one test: the new sink replaces the old one and the log is opened
    // afresh, with whatever the file holds by then.
    bool InstallSink(DWORD limit = k400KiB) {
        return m_logger.SetSink(std::make_unique<CLogSinkDouble>(m_record, SpecOf(LogPath()), limit));
    }
    // The lines of the log, read as UTF-8.
    std::vector<std::u16string> LogLines() const {
        const std::u16string text = NPlatform::Utf8ToUtf16(ReadBytes(LogPath()));
        std::vector<std::u16string> lines(1);
        for (const char16_t unit : text) {
            if (unit == u'\n')
                lines.emplace_back();
            else
                lines.back() += unit;
        }
        // The log ends with a line feed, which leaves an empty piece behind it. Removing that
        // piece gives the true count, and an empty log gives no lines.
        lines.pop_back();
        return lines;
    }
    // The fake clock stands still, so the time read here is the one the logger wrote. Two spaces
    // separate it from the text.
    std::u16string Stamped(const char16_t* text) const {
        return CDateTime(m_clock.Now()).FormatDateTime().Value() + u"  " + text;
    }
    std::vector<int> ShownKinds() const {
        std::vector<int> kinds;
        for (const SShownMessage& message : m_record.shown)
            kinds.push_back(message.kind);
        return kinds;
    }

    CTempHome m_home;
    NPlatform::CFakeClock m_clock;
    NPlatform::CScopedClock m_scopedClock{m_clock};
    SSinkRecord m_record;
    CLogger m_logger;
    IUserMessageService* m_previous;
};

} // namespace

TEST_F(LoggerTest, QuestionsBeforeTheSinkGetNobodysAnswerAndAreOnlyLoggedLater) {
    PostUserMessage(CStr(u"starting"));
    // With nobody to ask, a question gets its refusing answer: No (1) where there is no Cancel,
    // otherwise Cancel (2).
    EXPECT_EQ(AskUserYesNo(CStr(u"yes or no?")).answer, 1);
    EXPECT_EQ(AskUserYesNoCancel(CStr(u"yes, no or cancel?")), 2);
    EXPECT_EQ(AskUserOkCancel(CStr(u"ok or cancel?")).answer, 2);
    // One message and three questions wait in the queue, and the log file is not created before
    // there is a sink to name it.
    EXPECT_EQ(m_logger.GetQueuedCount(), 4u);
    EXPECT_FALSE(std::filesystem::exists(LogPath()));

    ASSERT_TRUE(InstallSink());
    EXPECT_EQ(m_logger.GetQueuedCount(), 0u);
    // The message is shown; the questions are never asked after the fact.
    EXPECT_EQ(ShownKinds(), (std::vector<int>{UMK_OK, UMK_LOG, UMK_LOG, UMK_LOG}));
    // All four reach the log in the order they were posted, although three of them are not shown.
    EXPECT_EQ(LogLines(),
              (std::vector<std::u16string>{Stamped(u"starting"), Stamped(u"yes or no?"),
                                           Stamped(u"yes, no or cancel?"), Stamped(u"ok or cancel?")}));
}

TEST_F(LoggerTest, EachMessageIsLoggedWithItsTimeAndHandedToTheSink) {
    ASSERT_TRUE(InstallSink());
    // One scripted answer is enough: the question takes it, and the double returns 0 for the calls
    // after it.
    m_record.answers = {0};
    EXPECT_TRUE(AskUserYesNo(CStr(u"Proceed?")).IsYes());
    PostUserStatus(CStr(u"busy"), 0);
    PostLogMessage(CStr(u"quiet"));

    // Comparing the raw bytes also shows that no byte order mark comes first and that each line
    // ends in a single line feed.
    EXPECT_EQ(ReadBytes(LogPath()), NPlatform::Utf16ToUtf8(Stamped(u"Proceed?") + u"\n" + Stamped(u"busy") +
                                                           u"\n" + Stamped(u"quiet") + u"\n"))
        << "plain UTF-8, one line each";
    EXPECT_EQ(LogLines(),
              (std::vector<std::u16string>{Stamped(u"Proceed?"), Stamped(u"busy"), Stamped(u"quiet")}));
    ASSERT_EQ(m_record.history.size(), 3u);
    EXPECT_EQ(m_record.history[1].Value(), Stamped(u"busy"));
    EXPECT_EQ(ShownKinds(), (std::vector<int>{UMK_YES_NO, UMK_STATUS_ONCE, UMK_LOG}));
    // The status call passes its own flag, the others 1.
    EXPECT_EQ(m_record.shown[0].flag, 1u);
    EXPECT_EQ(m_record.shown[1].flag, 0u);
}

TEST_F(LoggerTest, EmptyTextsAreIgnoredButAStringIdIsPostedEvenWhenItsTextIsEmpty) {
    ASSERT_TRUE(InstallSink());
    PostUserMessage(CStr());
    // An empty question is not asked, and its answer 3 is none of Yes (0), No (1) and Cancel (2).
    EXPECT_EQ(AskUserYesNo(CStr()).answer, 3);
    EXPECT_TRUE(m_record.shown.empty());

    // This id has no text in the resources. The call by id still reaches the sink with an empty
    // text, unlike the empty string above.
    PostUserMessageId(65000);
    ASSERT_EQ(m_record.shown.size(), 1u);
    EXPECT_TRUE(m_record.shown[0].text.IsEmpty());
    // Nothing to log for it.
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(LoggerTest, AMessageArrivingWhileABoxShowsWaitsForItToClose) {
    ASSERT_TRUE(InstallSink());
    // The double runs this inside Show, when a real box would still be open. The comparison keeps
    // the second message from posting yet another.
    m_record.whileShowing = [](const CStr& text) {
        if (text == CStr(u"first"))
            PostUserMessage(CStr(u"second"));
    };
    PostUserMessage(CStr(u"first"));
    ASSERT_EQ(m_record.shown.size(), 2u);
    EXPECT_EQ(m_record.shown[0].text.Value(), u"first");
    EXPECT_EQ(m_record.shown[1].text.Value(), u"second");
    EXPECT_EQ(LogLines(), (std::vector<std::u16string>{Stamped(u"first"), Stamped(u"second")}));
}

TEST_F(LoggerTest, AQuestionArrivingWhileABoxShowsIsAskedNotAnsweredYes) {
    ASSERT_TRUE(InstallSink());
    CUserMessage inner;
    m_record.whileShowing = [&inner](const CStr& text) {
        if (text == CStr(u"first"))
            inner = AskUserYesNo(CStr(u"really?"));
    };
    // The question is answered first, inside the open box.
    m_record.answers = {1, 0};
    PostUserMessage(CStr(u"first"));
    ASSERT_EQ(m_record.shown.size(), 2u);
    EXPECT_EQ(m_record.shown[1].kind, UMK_YES_NO);
    EXPECT_TRUE(inner.IsNo());
}

TEST_F(LoggerTest, ALogThatCannotBeOpenedShowsMessage1565) {
    // The folder "missing" does not exist, so the open fails with ENOENT. The sink is in place all
    // the same, since the error message is shown through it.
    m_logger.SetSink(
        std::make_unique<CLogSinkDouble>(m_record, SpecOf(m_home.Path() + "/missing/hgporo.LOG"), k400KiB));
    EXPECT_FALSE(m_logger.IsLogOpen());
    ASSERT_EQ(m_record.shown.size(), 1u);
    EXPECT_EQ(m_record.shown[0].kind, UMK_OK);
    EXPECT_EQ(m_record.shown[0].text, CStr(FormatFromResource(1565) % ENOENT));
}

TEST_F(LoggerTest, FileErrorsNameThePathTheCodeAndItsText) {
    ASSERT_TRUE(InstallSink());
    const CStr path(u"/data/sample.SMP");
    PostFileErrorMessage(2, path);
    PostFileErrorMessage(1001, path);
    PostFileErrorMessage(2, CStr());
    // Three calls but two messages: without a path there is no file to name, and nothing is
    // posted.
    ASSERT_EQ(m_record.shown.size(), 2u);
    CStr systemText;
    systemText = std::strerror(2);
    EXPECT_EQ(m_record.shown[0].text, CStr(FormatFromResource(1392) % path % 2 % systemText));
    // Code 1001 takes its text from the program's own string 1409 and not from the C library, as
    // code 2 does.
    EXPECT_EQ(m_record.shown[1].text, CStr(FormatFromResource(1392) % path % 1001 % CStr(1409u)));
    // If the string were missing, both sides of the comparison above would be built with an empty
    // text and still agree.
    EXPECT_FALSE(CStr(1409u).IsEmpty());
}

// A write a document refused records no system error: the message says what failed and why, and
// never the C library's text for 0 ("Success").
TEST_F(LoggerTest, AFileErrorWithoutASystemErrorNamesTheFileAndNoSuccess) {
    ASSERT_TRUE(InstallSink());
    const CStr path(u"/data/test.SVT");
    const struct {
        int code;
        std::u16string text;
    } cases[] = {
        {0, u"The file /data/test.SVT could not be used; no reason was recorded."},
        {kFileErrorReadOnlyHold, u"The file /data/test.SVT could not be used (error 1009: The file is open "
                                 u"here for reading only, so it was not written.)."},
    };
    for (const auto& row : cases) {
        // The record is emptied for each row, so the count of 1 and the index 0 belong to this
        // row's message.
        m_record.shown.clear();
        PostFileErrorMessage(row.code, path);
        ASSERT_EQ(m_record.shown.size(), 1u) << row.code;
        EXPECT_EQ(m_record.shown[0].text.Value(), row.text);
        EXPECT_EQ(m_record.shown[0].text.Find(CStr(u"Success")), -1);
        EXPECT_EQ(m_record.shown[0].text.Find(CStr(u"error 0")), -1);
    }
    EXPECT_EQ(FileErrorText(0).Value(), u"no reason was recorded");
}

TEST_F(LoggerTest, SocketErrorsAreLoggedUnderTheCallsName) {
    ASSERT_TRUE(InstallSink());
    // Code 0 is no error and 10035 is Winsock's code for a call that would block, so neither is
    // logged. Call numbers 15 and -1 lie outside the names 0 to 14. Only the last row has both a
    // real error and a known call.
    struct {
        int code;
        int call;
        bool logged;
    } const cases[] = {
        {0, 3, false}, {10035, 3, false}, {10061, 15, false}, {10061, -1, false}, {10061, 3, true},
    };
    for (const auto& c : cases) {
        m_record.shown.clear();
        PostSocketErrorMessage(c.code, c.call);
        ASSERT_EQ(m_record.shown.size(), c.logged ? 1u : 0u) << c.code << " " << c.call;
    }
    // The last row is the one that is logged, so its message is still in the record after the
    // loop.
    EXPECT_EQ(m_record.shown[0].kind, UMK_LOG);
    // Call 3 is Connect. The name and its separator take ten characters, and the rest has to be
    // the system's text for the code.
    EXPECT_EQ(m_record.shown[0].text.Left(10).Value(), u"Connect - ");
    EXPECT_EQ(m_record.shown[0].text.Right(m_record.shown[0].text.GetLength() - 10),
              FormatSystemErrorText(10061));
    EXPECT_NE(FormatSystemErrorText(10061).Find(CStr(u"10061")), -1);
}

TEST_F(LoggerTest, SocketCallNamesCoverTheFifteenCalls) {
    ASSERT_EQ(SocketCallNames().size(), 15u);
    EXPECT_EQ(std::u16string(FindSocketCallName(0)), u"Accept");
    EXPECT_EQ(std::u16string(FindSocketCallName(14)), u"WSACleanup");
    // The names are numbered from 0, so 15 is the first number without one and gives null.
    EXPECT_EQ(FindSocketCallName(15), nullptr);
}

TEST_F(LoggerTest, MessageWindowCallsReachTheSink) {
    // Without a sink there are no message windows, so the answer is no.
    EXPECT_FALSE(IsUserMessageShown(CStr(u"busy")));
    ASSERT_TRUE(InstallSink());
    PostUserStatus(CStr(u"busy"));
    EXPECT_TRUE(IsUserMessageShown(CStr(u"busy")));
    EXPECT_TRUE(UpdateUserMessageText(CStr(u"busy"), CStr(u"done")));
    // The window is still there but now says "done", so its old text is no longer found.
    EXPECT_FALSE(IsUserMessageShown(CStr(u"busy")));
    ShowErrorLogWindow(true);
    EXPECT_TRUE(m_record.logWindowShown);
}

TEST_F(LoggerTest, ALogOfAnOlderVersionInUtf16IsKeptAsUtf8) {
    // The byte order mark tells the logger that the file is UTF-16. It is not carried over into
    // the converted log.
    WriteBytes(LogPath(), kByteOrderMark + Utf16Bytes(u"old line \u00b0C \u03bcm\n"));
    ASSERT_TRUE(InstallSink());
    // The literal is split because C is a hexadecimal digit: written in one piece, the escape \xB0
    // would swallow it.
    EXPECT_EQ(ReadBytes(LogPath()), "old line \xC2\xB0"
                                    "C \xCE\xBCm\n");
    // This is the micro sign U+00B5, while the old line has the Greek letter U+03BC. They look
    // alike, but each has to come back as it was written.
    PostLogMessage(CStr(u"new \u00b5"));
    EXPECT_EQ(LogLines(), (std::vector<std::u16string>{u"old line \u00b0C \u03bcm", Stamped(u"new \u00b5")}));
}

TEST_F(LoggerTest, AHandWrittenUtf8LogKeepsItsText) {
    WriteBytes(LogPath(), "old line\n");
    ASSERT_TRUE(InstallSink());
    // Without a byte order mark the bytes are taken as UTF-8 already and are left as they are; new
    // lines follow them.
    EXPECT_EQ(ReadBytes(LogPath()), "old line\n");
    PostLogMessage(CStr(u"new"));
    EXPECT_EQ(LogLines(), (std::vector<std::u16string>{u"old line", Stamped(u"new")}));
}

namespace {

// A log of exactly `size` bytes: numbered lines of 100 bytes.
std::string MakeLog(std::size_t size) {
    std::string bytes;
    for (int line = 0; bytes.size() < size; ++line) {
        std::string text = "line " + std::to_string(line) + " ";
        text.resize(99, 'x');
        bytes += text + '\n';
    }
    // The loop stops at the first multiple of 100 that reaches the size. Cutting to one byte less
    // and adding a line feed gives the exact size and still ends the last line: 459,599 bytes end
    // in a line of 99. The size must be at least 1.
    bytes.resize(size - 1);
    bytes += '\n';
    return bytes;
}

// What follows the first line feed at or after the cut.
std::string CutLog(const std::string& bytes, std::size_t limit) {
    return bytes.substr(bytes.find('\n', bytes.size() - limit) + 1);
}

} // namespace

TEST_F(LoggerTest, AnOversizedLogIsCutToItsNewestLinesWhenOpened) {
    // The cut starts 50,000 bytes above the limit: with 400 KiB a log of 459,600 bytes is cut and
    // one of 459,599 is not. Values too small, not a number or absent all give 400 KiB. With 500
    // the limit is 512,000 bytes, so the same 459,600 stay whole.
    struct {
        const char* logSize; // "LogSize" in the INI file; null: none
        std::size_t fileSize;
        bool cut;
    } const cases[] = {
        {"0", 459'600, true},     {"399", 459'600, true},  {"-20", 459'600, true},  {"abc", 459'600, true},
        {nullptr, 459'600, true}, {"400", 459'599, false}, {"500", 459'600, false},
    };
    for (const auto& c : cases) {
        const std::string iniPath = m_home.Path() + "/hgporo.INI";
        WriteBytes(iniPath, c.logSize ? std::string("[public]\nLogSize=") + c.logSize + "\n" : std::string());
        const std::string log = MakeLog(c.fileSize);
        WriteBytes(LogPath(), log);
        ASSERT_EQ(log.size(), c.fileSize);

        const DWORD limit = ReadLogSizeLimit(CIniFile(SpecOf(iniPath)));
        ASSERT_TRUE(InstallSink(limit)) << c.logSize;
        const std::string after = ReadBytes(LogPath());
        if (c.cut) {
            EXPECT_EQ(limit, k400KiB);
            // The expected text is worked out from the original log, so the check covers which
            // lines remain as well as how many bytes.
            EXPECT_EQ(after, CutLog(log, k400KiB)) << c.logSize;
            EXPECT_LE(after.size(), 409'600u);
        } else {
            EXPECT_EQ(after, log) << c.logSize;
        }
    }
}

TEST_F(LoggerTest, TheSinksLimitIsKeptWithinRange) {
    WriteBytes(LogPath(), MakeLog(459'600));
    // A sink may report 0 itself, without going through the INI file. The logger raises it to 400
    // KiB too.
    ASSERT_TRUE(InstallSink(0));
    EXPECT_LE(ReadBytes(LogPath()).size(), 409'600u);
}

TEST_F(LoggerTest, ALogGrowingPastTheLimitIsCutBeforeTheNextLine) {
    // 459,400 bytes lie 200 below the size at which a log is cut, so opening leaves it whole. The
    // 200 letters with their time and line feed carry it past that size.
    WriteBytes(LogPath(), MakeLog(459'400));
    ASSERT_TRUE(InstallSink(k400KiB));
    EXPECT_EQ(ReadBytes(LogPath()).size(), 459'400u);
    PostLogMessage(CStr(std::u16string(200, u'a')));
    const std::size_t grown = ReadBytes(LogPath()).size();
    // The line that crosses the mark is still written in full; the cut waits for the next one.
    EXPECT_GE(grown, 459'600u);

    PostLogMessage(CStr(u"newest"));
    const std::string after = ReadBytes(LogPath());
    // At most 409,600 bytes are left by the cut, and the new line with its time needs fewer than
    // 100 more.
    EXPECT_LT(after.size(), 409'700u);
    EXPECT_EQ(after.substr(0, 5), "line ") << "cut at the start of a line";
    EXPECT_EQ(LogLines().back(), Stamped(u"newest"));
}

// Every way the log is replaced keeps its permissions: in a program folder that several operator
// accounts share, the others go on writing it.
TEST_F(LoggerTest, ALogReplacedOnACutOrAConversionKeepsItsPermissions) {
    enum class EReplace { CutWhenOpened, CutBeforeTheNextLine, Utf16Converted };
    struct {
        EReplace replace;
        const char* name;
    } const ways[] = {
        {EReplace::CutWhenOpened, "cut when opened"},
        {EReplace::CutBeforeTheNextLine, "cut before the next line"},
        {EReplace::Utf16Converted, "turned into UTF-8"},
    };
    for (const auto& way : ways) {
        for (const auto permissions : {std::filesystem::perms(0644), std::filesystem::perms(0664),
                                       std::filesystem::perms(0640), std::filesystem::perms(0600)}) {
            // Each way needs its own starting log: 459,600 bytes are cut on opening, 459,400 only
            // after a long line has been added, and a byte order mark leads to the conversion.
            const std::string before = way.replace == EReplace::CutWhenOpened ? MakeLog(459'600)
                                       : way.replace == EReplace::CutBeforeTheNextLine
                                           ? MakeLog(459'400)
                                           : kByteOrderMark + Utf16Bytes(u"old\n");
            WriteBytes(LogPath(), before);
            // The mode is set after writing and before the logger opens the file, so it is the one
            // the replacement has to take over.
            std::filesystem::permissions(LogPath(), permissions);
            ASSERT_TRUE(InstallSink(k400KiB));
            if (way.replace == EReplace::CutBeforeTheNextLine) {
                PostLogMessage(CStr(std::u16string(200, u'a')));
                PostLogMessage(CStr(u"newest"));
            }
            const std::string after = ReadBytes(LogPath());
            // Had the log been left alone or only added to, it would still begin with its old
            // bytes, and the check of the permissions would prove nothing.
            EXPECT_NE(after.substr(0, before.size()), before) << way.name << ": the file was replaced";
            EXPECT_EQ(std::filesystem::status(LogPath()).permissions(), permissions)
                << way.name << std::oct << ", mode " << static_cast<int>(permissions);
        }
    }
}

// A pipe named as the log is refused at once, not waited on until something writes to it.
TEST_F(LoggerTest, APipeNamedAsTheLogIsRefusedWithoutWaiting) {
    ASSERT_EQ(::mkfifo(LogPath().c_str(), 0644), 0);
    // The watchdog ends the wait after 20 seconds if the open hangs, so the test fails instead of
    // standing still. Stop tells whether it had to step in.
    NSpecialFiles::CPipeWatchdog watchdog(LogPath(), std::chrono::seconds(20));
    EXPECT_FALSE(InstallSink());
    EXPECT_FALSE(watchdog.Stop()) << "the open waited on the pipe";
    // The refused pipe is still a pipe: it was not replaced by an ordinary log file.
    EXPECT_EQ(std::filesystem::status(LogPath()).type(), std::filesystem::file_type::fifo);
}

TEST(LogSizeLimitTest, LogSizeIsReadInKiBWithinItsRange) {
    CTempHome home;
    // Values below 400 and texts that are no number give the minimum, and blanks around a number
    // do not matter. The largest value is 1,048,576 KiB, which is 1,073,741,824 bytes and fits a
    // DWORD. One more KiB stays at that value, and so does a number too long for 64 bits, instead
    // of wrapping round to a small one.
    struct {
        const char* value;
        DWORD bytes;
    } const cases[] = {
        {"0", k400KiB},
        {"399", k400KiB},
        {"-5", k400KiB},
        {"abc", k400KiB},
        {"12abc", k400KiB},
        {"", k400KiB},
        {"401", 401 * 1024},
        {" 800 ", 800 * 1024},
        {"1048576", 1'048'576u * 1024u},
        {"1048577", 1'048'576u * 1024u},
        {"99999999999999999999", 1'048'576u * 1024u},
    };
    const std::string iniPath = home.Path() + "/hgporo.INI";
    for (const auto& c : cases) {
        WriteBytes(iniPath, std::string("[public]\nLogSize=") + c.value + "\n");
        EXPECT_EQ(ReadLogSizeLimit(CIniFile(SpecOf(iniPath))), c.bytes) << c.value;
    }
    // An INI file without the section gives the minimum as well.
    WriteBytes(iniPath, "");
    EXPECT_EQ(ReadLogSizeLimit(CIniFile(SpecOf(iniPath))), k400KiB);
}
