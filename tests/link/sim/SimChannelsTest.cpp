// The channel ends of a simulated unit answering the program's own transports and data link
// over the in-process pair: start-up with the firmware download, initialisation, operation and
// manual control with the calibration messages.
#include "SimTestSupport.h"

#include "link/Crc16.h"
#include "link/ManualCommand.h"
#include "link/sim/MockPump.h"
#include "link/sim/SimInstrument.h"
#include "link/sim/SimulateStartupArm.h"
#include "support/TempHome.h"

#include <filesystem>
#include <fstream>
#include <string>

using namespace NSimTest;

namespace {

// These numbers pick the channel in Send, Last, Clear and Messages. A message number has meaning
// only together with its channel: message 2 switches to the application on kStartup, but carries a
// calibration block on kInit and kManual.
constexpr UINT kStartup = 0, kInit = 1, kOperation = 2, kManual = 3;

// Reads up to the first zero byte, so the offset must lie inside the body and a terminator must
// follow it there.
std::string Text(const Bytes& bytes, std::size_t offset) {
    return std::string(reinterpret_cast<const char*>(bytes.data() + offset));
}

// The body of start-up message 6 is five bytes: a 1, then the image size as a DWORD.
Bytes FileStart(DWORD size) {
    Bytes body{1};
    Append<DWORD>(body, size);
    return body;
}

// The pattern is fixed, so a test can rebuild the same image for its checksum. The i / 7 term
// matters: i * 13 alone repeats after 256 bytes, and as 0x7C00 is a multiple of 256, the first two
// pieces of a download would be identical and a swapped or repeated piece would leave the checksum
// right. Byte 7, for example, is 91 + 1 = 92.
Bytes Image(std::size_t size) {
    Bytes image(size);
    for (std::size_t i = 0; i < size; ++i)
        image[i] = static_cast<BYTE>(i * 13 + i / 7);
    return image;
}

// A calibration point: i32 date, 4 bytes, i32 selector, i32 counts, f64 value.
Bytes Point(std::int32_t date, std::int32_t selector, std::int32_t counts, double value) {
    // The fields land at offsets 0, 4, 8, 12 and 16, which makes 24 bytes. The tests use a
    // different date, count and value for each accepted point, so a value found in the block shows
    // which message put it there.
    Bytes point;
    Append<std::int32_t>(point, date);
    Append<std::int32_t>(point, 0);
    Append<std::int32_t>(point, selector);
    Append<std::int32_t>(point, counts);
    Append<double>(point, value);
    return point;
}

// Adds the program's side of the firmware download to the unit fixture. The unit leads: it asks
// for an offset and a length, and Download answers with that part of the image.
class SimChannelsTest : public CSimUnitTest {
protected:
    // Requests and sends pieces until the unit reports the download's end.
    void Download(const Bytes& image) {
        Send(kStartup, 6, FileStart(static_cast<DWORD>(image.size())));
        // A unit that kept asking would otherwise loop for good. An image of 2 * 0x7C00 + 100
        // bytes takes three rounds, and the fourth finds the end message.
        for (int guard = 0; guard < 100; ++guard) {
            // The end has to be looked for before the next request: after the last piece the unit
            // sends message 9 and no further message 7, so the assertion below would fail. Message
            // 9 stays in the log for the caller to check.
            const std::optional<SMessage> done = Last(kStartup, 9);
            if (done)
                return;
            const std::optional<SMessage> request = Last(kStartup, 7);
            ASSERT_TRUE(request);
            const DWORD offset = Read<DWORD>(request->body, 0);
            const DWORD length = Read<DWORD>(request->body, 4);
            requests.emplace_back(offset, length);
            // Must come before the piece is sent. The unit's reply is already logged when Send
            // returns, so clearing afterwards would lose the next request or the end message, and
            // not clearing would leave the answered request to be found again.
            Clear(kStartup);
            Send(kStartup, 8, Bytes(image.begin() + offset, image.begin() + offset + length));
        }
        FAIL() << "the download never ended";
    }

    // Pieces asked for, as offset and length in order of arrival. Download only appends, so a test
    // with a second download has to clear the list itself.
    std::vector<std::pair<DWORD, DWORD>> requests;
};

} // namespace

TEST_F(SimChannelsTest, TheUnitIdentifiesItselfInShortForm) {
    Send(kStartup, 4);
    const std::optional<SMessage> ident = Last(kStartup, 14);
    ASSERT_TRUE(ident);
    ASSERT_EQ(ident->body.size(), 84u);
    EXPECT_EQ(Read<DWORD>(ident->body, 0), 1u) << "mode 1: same firmware proceeds to the session";
    EXPECT_EQ(Read<DWORD>(ident->body, 4), 0u) << "only the loader runs";
    EXPECT_EQ(Read<DWORD>(ident->body, 8), 0u);
    EXPECT_EQ(Text(ident->body, 12), "Demo Boot Block");
    EXPECT_EQ(Text(ident->body, 44), "Demo Application");
    // Offset 85 lies past the 84 bytes of the short answer, so this text is read from the full
    // identification that the unit's start-up end holds.
    EXPECT_EQ(Text(Bytes(m_demo->GetStartupEnd().GetIdentification(),
                         m_demo->GetStartupEnd().GetIdentification() + CSimulateStartupArm::kIdentSize),
                   85),
              "mmddyy000/00000/00");
}

// Message 2 is confirmed by 3 and message 0 by 1. The word at offset 4 of the identification
// follows the switch, which is why message 4 is sent again after both.
TEST_F(SimChannelsTest, LoaderAndApplicationRequestsAreAnsweredAndReported) {
    Send(kStartup, 2);
    EXPECT_TRUE(Last(kStartup, 3));
    Send(kStartup, 4);
    EXPECT_EQ(Read<DWORD>(Last(kStartup, 14)->body, 4), 1u);
    Send(kStartup, 0);
    EXPECT_TRUE(Last(kStartup, 1));
    Send(kStartup, 4);
    EXPECT_EQ(Read<DWORD>(Last(kStartup, 14)->body, 4), 0u);
}

TEST_F(SimChannelsTest, ADownloadComesInPiecesOf0x7C00WithARunningCrc) {
    const Bytes image = Image(2 * 0x7C00 + 100);
    Download(image);
    EXPECT_EQ(requests, (std::vector<std::pair<DWORD, DWORD>>{{0, 0x7C00}, {0x7C00, 0x7C00}, {0xF800, 100}}));
    const std::optional<SMessage> done = Last(kStartup, 9);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->body, Bytes{0});

    // After the switch to the application the unit reports the image's own checksum.
    Send(kStartup, 2);
    Send(kStartup, 4);
    const std::optional<SMessage> ident = Last(kStartup, 14);
    ASSERT_TRUE(ident);
    EXPECT_EQ(Read<DWORD>(ident->body, 4), 1u);
    // The unit summed the image over three pieces, and the result must equal one pass over the
    // whole.
    EXPECT_EQ(Read<DWORD>(ident->body, 8), NCrc16::Compute(image.data(), image.size()));
    EXPECT_EQ(Text(ident->body, 44), "Demo Application");
}

// The boundary case: once offset 0x7C00 is reached nothing is left, and the unit must end the
// download without asking for a piece of length 0.
TEST_F(SimChannelsTest, AnImageOfExactlyOnePieceTakesOneRequest) {
    const Bytes image = Image(0x7C00);
    Download(image);
    EXPECT_EQ(requests, (std::vector<std::pair<DWORD, DWORD>>{{0, 0x7C00}}));
    EXPECT_EQ(Last(kStartup, 9)->body, Bytes{0});
    EXPECT_EQ(m_demo->GetStartupEnd().GetRunningCrc(), NCrc16::Compute(image.data(), image.size()));
}

TEST_F(SimChannelsTest, ANewDownloadStartsTheCrcAfresh) {
    Download(Image(300));
    requests.clear();
    // Without this Download would find the first download's message 9 at once and return before
    // sending any piece of the second image.
    Clear(kStartup);
    const Bytes second = Image(50);
    Download(second);
    // A checksum carried over from the first download would cover 350 bytes here, not 50.
    EXPECT_EQ(m_demo->GetStartupEnd().GetRunningCrc(), NCrc16::Compute(second.data(), second.size()));
}

// The simulated unit keeps the firmware it runs across program starts, in its state file beside
// the unit's files.
class SimFirmwareStateTest : public SimChannelsTest {
protected:
    // The member initialisers have run by now, so the temporary folder and the installed image can
    // be used. A test may still change the settings or files, as they take effect at its next
    // StartAndIdentify.
    SimFirmwareStateTest() {
        // The Hardware folder does not exist yet on a new installation.
        settings.stateFile = home.Path() + "/Hardware/simDEM1.dat";
        settings.firmwareImage = home.Path() + "/hgporo.BIN";
        WriteFile(settings.firmwareImage, installed);
    }
    static void WriteFile(const std::string& path, const Bytes& bytes) {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // A program start: a new simulated unit over the same files, asked who it is.
    DWORD StartAndIdentify() {
        // Make puts a new unit in place of the old one, so what it still knows of earlier firmware
        // must come from the files.
        Make(kDefaultModel, kSeed, settings);
        Send(kStartup, 4);
        const std::optional<SMessage> ident = Last(kStartup, 14);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. The fallbacks below let the test go on after the failure is recorded.
        EXPECT_TRUE(ident);
        application = ident ? Read<DWORD>(ident->body, 4) : 0;
        return ident ? Read<DWORD>(ident->body, 8) : 0xFFFFFFFFu;
    }
    static DWORD Crc(const Bytes& image) { return NCrc16::Compute(image.data(), image.size()); }

    CTempHome home;
    SSimUnitSettings settings;
    // Whether the last start reported its application running (not only its loader).
    DWORD application = 0;
    const Bytes installed = Image(5000);
};

// The kept state wins over the installed image: the image counts on the first start, when there is
// no state file yet.
TEST_F(SimFirmwareStateTest, ANewUnitRunsTheInstalledImageAndKeepsIt) {
    EXPECT_EQ(StartAndIdentify(), Crc(installed));
    EXPECT_EQ(application, 1u);
    ASSERT_EQ(CSimulateStartupArm::ReadState(settings.stateFile), Crc(installed));
    // A later start finds the firmware it kept, also when the installed image changed since.
    WriteFile(settings.firmwareImage, Image(6000));
    EXPECT_EQ(StartAndIdentify(), Crc(installed));
}

// Two pieces, of 0x7C00 and 10 bytes. The state file holds the new checksum as soon as the
// download ends, without message 2 having been sent.
TEST_F(SimFirmwareStateTest, ADownloadedImageIsWhatTheNextStartRuns) {
    StartAndIdentify();
    const Bytes newer = Image(0x7C00 + 10);
    Download(newer);
    EXPECT_EQ(CSimulateStartupArm::ReadState(settings.stateFile), Crc(newer));
    EXPECT_EQ(StartAndIdentify(), Crc(newer));
}

// Two pieces are announced and one is sent, so the unit is still waiting for the second. The state
// file must not change before the end of a download, or a break would leave the unit with firmware
// it does not have.
TEST_F(SimFirmwareStateTest, AnUnfinishedDownloadKeepsTheOldFirmware) {
    StartAndIdentify();
    Send(kStartup, 6, FileStart(0x7C00 * 2));
    Send(kStartup, 8, Image(0x7C00));
    ASSERT_FALSE(Last(kStartup, 9));
    EXPECT_EQ(CSimulateStartupArm::ReadState(settings.stateFile), Crc(installed));
    EXPECT_EQ(StartAndIdentify(), Crc(installed));
}

// The setting changes what the unit reports, not what it keeps. With the setting off, the
// downloaded image shows again, and with it back on, the same image is denied once more.
TEST_F(SimFirmwareStateTest, TheTestSettingForcesADownloadOnEveryStart) {
    settings.forceDownload = true;
    EXPECT_NE(StartAndIdentify(), Crc(installed));
    EXPECT_EQ(application, 1u) << "other firmware, not a bare loader";
    Download(installed);
    settings.forceDownload = false;
    EXPECT_EQ(StartAndIdentify(), Crc(installed)) << "the download was kept";
    settings.forceDownload = true;
    EXPECT_NE(StartAndIdentify(), Crc(installed));
}

// A state file that cannot be read must not stop the unit: it falls back to the installed image
// and replaces the file, so damage from one pass does not reach the next.
TEST_F(SimFirmwareStateTest, ADamagedStateFileCountsAsNone) {
    for (const Bytes& damaged :
         {Bytes{}, Bytes{'S', 'I', 'M'}, Bytes{'X', 'I', 'M', 'F', 1, 0, 1, 2},
          Bytes{'S', 'I', 'M', 'F', 2, 0, 1, 2}, Bytes{'S', 'I', 'M', 'F', 1, 0, 1, 2, 3}}) {
        WriteFile(settings.stateFile, damaged);
        EXPECT_EQ(StartAndIdentify(), Crc(installed)) << damaged.size();
        EXPECT_EQ(CSimulateStartupArm::ReadState(settings.stateFile), Crc(installed)) << "written afresh";
    }
}

// Two separate cases. First there is no image to take up, and no state file is written. Then the
// image is back but the state file path is cleared, and the unit still reports 0, so an image
// alone is not enough.
TEST_F(SimFirmwareStateTest, WithoutAStateFileOrAnImageTheUnitRunsChecksumZero) {
    std::filesystem::remove(settings.firmwareImage);
    EXPECT_EQ(StartAndIdentify(), 0u);
    EXPECT_EQ(application, 0u) << "only the loader";
    EXPECT_FALSE(std::filesystem::exists(settings.stateFile)) << "nothing to keep";
    settings.stateFile.clear();
    WriteFile(settings.firmwareImage, installed);
    EXPECT_EQ(StartAndIdentify(), 0u);
}

TEST_F(SimChannelsTest, TheSessionIsOpenedWithTheStartTimeEchoed) {
    Send(kStartup, 11);
    const std::optional<SMessage> ready = Last(kStartup, 15);
    ASSERT_TRUE(ready);
    EXPECT_EQ(ready->body.size(), 4u);
    // The unit must send these four bytes back in the same order, so the test compares raw bytes
    // and not a number.
    Send(kStartup, 17, Bytes{0x78, 0x56, 0x34, 0x12});
    const std::optional<SMessage> session = Last(kStartup, 18);
    ASSERT_TRUE(session);
    EXPECT_EQ(session->body, (Bytes{0x78, 0x56, 0x34, 0x12}));

    Send(kStartup, 10, Bytes{10, 0, 0, 5, 255, 255, 255, 0});
    EXPECT_EQ(m_demo->GetStartupEnd().GetNetworkSettings(),
              (std::array<BYTE, 8>{10, 0, 0, 5, 255, 255, 255, 0}));
    // The count is taken after the first settings message. A second one, an unknown number and a
    // start time of two bytes instead of four must leave it as it is. Last would not show this, as
    // it would still find the earlier message 18.
    const std::size_t before = Messages(kStartup).size();
    Send(kStartup, 10, Bytes{1, 2, 3, 4, 5, 6, 7, 8});
    Send(kStartup, 99);
    Send(kStartup, 17, Bytes{1, 2});
    EXPECT_EQ(Messages(kStartup).size(), before) << "no answer to these";
}

// The answer is six 32-bit flags; the short set has flags 0, 1 and 4. Even codes from 0 to 6 give
// the short set, but 8 is even too and gives the full one, as does -1, so a test for odd codes
// would not do.
TEST_F(SimChannelsTest, TheStationsFollowTheModelCode) {
    const Bytes few = {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    const Bytes all = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    const std::pair<int, Bytes> cases[] = {{0, few}, {2, few}, {4, few}, {6, few}, {1, all},
                                           {3, all}, {5, all}, {7, all}, {8, all}, {-1, all}};
    for (const auto& [code, stations] : cases) {
        SCOPED_TRACE(code);
        Make(code);
        Send(kInit, 0);
        const std::optional<SMessage> answer = Last(kInit, 100);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->body, stations);
    }
}

TEST_F(SimChannelsTest, ModelCode8HasAllStationsButTwoAndOnePorts) {
    Make(8);
    EXPECT_EQ(Instrument().GetLPPorts(), 2u);
    EXPECT_EQ(Instrument().GetHPPorts(), 1u);
    Make(7);
    EXPECT_EQ(Instrument().GetLPPorts(), 4u);
    EXPECT_EQ(Instrument().GetHPPorts(), 2u);
}

TEST_F(SimChannelsTest, TheInitChannelKeepsTheCalibrationBlock) {
    Send(kInit, 1);
    std::optional<SMessage> block = Last(kInit, 101);
    ASSERT_TRUE(block);
    ASSERT_EQ(block->body.size(), 408u);
    Bytes expected(408, 0);
    // The block starts out as zeros but for the byte at 400.
    expected[400] = 1;
    EXPECT_EQ(block->body, expected);

    Bytes replaced(408);
    for (std::size_t i = 0; i < replaced.size(); ++i)
        replaced[i] = static_cast<BYTE>(i);
    Send(kInit, 2, replaced);
    // Had the unit copied what there was, the first 100 bytes would now read 0xEE.
    Send(kInit, 2, Bytes(100, 0xEE));
    Send(kInit, 1);
    EXPECT_EQ(Last(kInit, 101)->body, replaced) << "a short block changes nothing";
    Send(kInit, 3);
    const std::optional<SMessage> done = Last(kInit, 102);
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->body.empty());
}

TEST_F(SimChannelsTest, TheOperationChannelAnswersWithItsStatusRecord) {
    Send(kOperation, 0);
    const std::optional<SMessage> status = Last(kOperation, 100);
    ASSERT_TRUE(status);
    // The whole record is compared, so a stray value in any other byte fails the test as well. The
    // pressures are narrowed to float here because the record holds them as floats.
    Bytes expected(148, 0);
    expected[36] = 1;
    // The pressures the hardware holds: the gauge at atmosphere, the pump at rest.
    NRecordBytes::Store<float>(expected.data() + 40, static_cast<float>(Instrument().GetGaugePressure()));
    NRecordBytes::Store<float>(expected.data() + 104,
                               static_cast<float>(Instrument().GetPump().GetPressure()));
    EXPECT_NEAR(Instrument().GetGaugePressure(), 14.7, 1e-9);
    EXPECT_EQ(status->body, expected);
    Send(kOperation, 5);
    // Still one message, the status from before: number 5 gets no answer.
    EXPECT_EQ(Messages(kOperation).size(), 1u);
}

TEST_F(SimChannelsTest, ManualStatusAndCommandsDriveTheHardware) {
    Send(kManual, 0);
    std::optional<SMessage> status = Last(kManual, 8);
    ASSERT_TRUE(status);
    ASSERT_EQ(status->body.size(), 256u);
    EXPECT_NEAR(Read<float>(status->body, 0), 14.7, 0.011);
    EXPECT_EQ(Read<std::int32_t>(status->body, 20), 0);
    EXPECT_EQ(Read<std::int32_t>(status->body, 88), 2);
    EXPECT_EQ(Read<std::int32_t>(status->body, 92), 1);
    EXPECT_FLOAT_EQ(Read<float>(status->body, 112), 1.0f) << "the initial pump rate";

    CManualCommand command;
    command.AddValveOpen(2);
    command.AddHPPumpFixedPower(40, 1);
    // Clears the first status, so that the one found next must be the answer to the command.
    Clear(kManual);
    Send(kManual, 1, command.TakeBuffer());
    const std::optional<SMessage> echoed = Last(kManual, 8);
    ASSERT_TRUE(echoed);
    EXPECT_EQ(echoed->body, status->body) << "the record is sent as it stands, not refreshed";
    // Message 0 brings the record up to date before it is sent. The flag of valve n is at 12 + 4 *
    // n, so valve 2 is at 20.
    Send(kManual, 0);
    EXPECT_EQ(Read<std::int32_t>(Last(kManual, 8)->body, 20), 1);
    EXPECT_EQ(Read<std::int32_t>(Last(kManual, 8)->body, 116), 40);
    EXPECT_EQ(Read<std::int32_t>(Last(kManual, 8)->body, 148), 1);
}

TEST_F(SimChannelsTest, AManualCommandCutShortRunsItsWholeRecordsOnly) {
    CManualCommand command;
    command.AddValveOpen(3);
    command.AddValveOpen(4);
    Bytes body = command.TakeBuffer();
    // Cuts into the second record. Valve 3 (offset 24) must open and valve 4 (offset 28) stay
    // shut, while the unit still answers.
    body.resize(body.size() - 3);
    Send(kManual, 1, body);
    EXPECT_TRUE(Last(kManual, 8));
    Send(kManual, 0);
    EXPECT_EQ(Read<std::int32_t>(Last(kManual, 8)->body, 24), 1);
    EXPECT_EQ(Read<std::int32_t>(Last(kManual, 8)->body, 28), 0);
}

// Slot n starts at 32 * n with its date. Command 4 puts the counts at +12 and the value at +24,
// command 3 at +8 and +16. Slot 5 thus has its date at 160, and its two pairs at 172 and 184, and
// at 168 and 176. The readback is the 408-byte block followed by 11 flags of 4 bytes, 452 in all.
TEST_F(SimChannelsTest, CalibrationPointsFillTheirSlots) {
    Send(kManual, 4, Point(1111, 5, 77, 2.5));
    const std::optional<SMessage> readback = Last(kManual, 9);
    ASSERT_TRUE(readback);
    ASSERT_EQ(readback->body.size(), 452u);
    for (UINT i = 0; i < 11; ++i)
        EXPECT_EQ(Read<std::int32_t>(readback->body, 408 + 4 * i), 1) << "every item accepted";
    EXPECT_EQ(Read<std::int32_t>(readback->body, 160), 1111);
    EXPECT_EQ(Read<std::int32_t>(readback->body, 172), 77);
    EXPECT_DOUBLE_EQ(Read<double>(readback->body, 184), 2.5);
    EXPECT_EQ(Read<std::int32_t>(readback->body, 320), 0) << "command 4 changes slot 5 only";

    // Selector 5 is a special case of command 3: counts and value go to slot 5, but the date goes
    // to 10 * 32 = 320. Selector 2 below keeps its date in its own slot, at 64.
    Send(kManual, 3, Point(2222, 5, 66, 1.5));
    Bytes block = Last(kManual, 9)->body;
    EXPECT_EQ(Read<std::int32_t>(block, 168), 66);
    EXPECT_DOUBLE_EQ(Read<double>(block, 176), 1.5);
    EXPECT_EQ(Read<std::int32_t>(block, 160), 1111) << "slot 5 keeps its date";
    EXPECT_EQ(Read<std::int32_t>(block, 320), 2222) << "the date goes to slot 10";

    Send(kManual, 3, Point(3333, 2, 55, 0.5));
    block = Last(kManual, 9)->body;
    EXPECT_EQ(Read<std::int32_t>(block, 64), 3333);
    EXPECT_EQ(Read<std::int32_t>(block, 72), 55);
    EXPECT_DOUBLE_EQ(Read<double>(block, 80), 0.5);

    // Command 5 takes selector 10, which commands 3 and 4 refuse, and writes to 388 and 392,
    // outside the 32-byte slots.
    Send(kManual, 5, Point(4444, 10, 44, 9.25));
    block = Last(kManual, 9)->body;
    EXPECT_EQ(Read<std::int32_t>(block, 388), 44);
    EXPECT_DOUBLE_EQ(Read<double>(block, 392), 9.25);

    const Bytes before = block;
    // Selector 10 is the first one past the range of commands 3 and 4, and -1 checks the lower
    // end. Command 5 is tried with 9, just below the selector it takes.
    for (const std::int32_t selector : {-1, 10, 11, 1000}) {
        Send(kManual, 3, Point(1, selector, 1, 1.0));
        Send(kManual, 4, Point(1, selector, 1, 1.0));
    }
    Send(kManual, 5, Point(1, 9, 1, 1.0));
    EXPECT_EQ(Last(kManual, 9)->body, before) << "selectors out of range change nothing";

    // These 32 bytes have the layout of a slot and land in slot 10: the date at 320, the 33 from
    // offset 8 at 328 and the 4.0 from offset 16 at 336. The date replaces the 2222 stored by
    // command 3.
    Bytes extra;
    Append<std::int32_t>(extra, 5555);
    Append<std::int32_t>(extra, 0);
    Append<std::int32_t>(extra, 33);
    Append<std::int32_t>(extra, 0);
    Append<double>(extra, 4.0);
    Append<double>(extra, 0.0);
    const std::size_t answers = Messages(kManual).size();
    Send(kManual, 6, extra);
    EXPECT_EQ(Messages(kManual).size(), answers) << "no answer to the servo item";
    // With no readback on the manual channel, the result is fetched through the init channel,
    // which works on the same calibration block.
    Send(kInit, 1);
    block = Last(kInit, 101)->body;
    EXPECT_EQ(Read<std::int32_t>(block, 320), 5555);
    EXPECT_EQ(Read<std::int32_t>(block, 328), 33);
    EXPECT_DOUBLE_EQ(Read<double>(block, 336), 4.0);
}

// Message 2 replaces the block here as it does on the init channel, and reading it back there
// shows that the two channels share it.
TEST_F(SimChannelsTest, TheManualChannelTakesAWholeCalibrationBlock) {
    Bytes replaced(408, 0x11);
    Send(kManual, 2, replaced);
    Send(kInit, 1);
    EXPECT_EQ(Last(kInit, 101)->body, replaced);
}
