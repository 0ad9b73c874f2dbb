// The start-up handshake against a scripted unit on the in-process medium: the firmware image
// check, the decisions on an identification, the serial-number check, the download and its
// refusals, the unit report and the session.
#include "StartupTestSupport.h"

#include "app/ProgramFile.h"
#include "core/storage/IniFile.h"
#include "instrument/CommInstInitBase.h"
#include "instrument/InstConfigT410.h"
#include "instrument/InstInitInitT300.h"
#include "instrument/InstInitStartup.h"
#include "link/CommDataLink.h"
#include "link/CommPhysicalLocal.h"
#include "link/CommTransport.h"
#include "link/RecordBytes.h"
#include "platform/window/Dialog.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/WinConst.h"

#include <cstring>
#include <filesystem>
#include <list>
#include <memory>

namespace {

using Bytes = std::vector<BYTE>;
using NRecordBytes::Load;
using NRecordBytes::Store;

// Records how the start-up ends instead of acting on it: one entry in done per result, true for
// success, and the ids of the messages shown. The description "Unit 1" is also the ini section
// that Make writes.
class CFakeHost : public CCommInstInitBase {
public:
    void GetUnitDescription(CStr& out) const override { out = CStr(u"Unit 1"); }
    void OnStartupDone(bool ok) override { done.push_back(ok); }
    void Fail() override { ++fails; }
    void ShowUnitMessage(UINT id) override { messages.push_back(id); }

    std::vector<bool> done;
    std::vector<UINT> messages;
    int fails = 0;
};

// The unit's end of channel 0, answering as a script says.
class CScriptedUnit : public CCommTransport {
public:
    // The check value at offset 8 stays zero, so unless a test stores the image's own value there,
    // the unit counts as holding different firmware and the download path is taken.
    explicit CScriptedUnit(CCommDataLink* link) : CCommTransport(link, 0, false) {
        Store<DWORD>(ident.data(), 1);
        Store<DWORD>(ident.data() + 4, 1);
        std::memcpy(ident.data() + 12, "Boot", 4);
        std::memcpy(ident.data() + 44, "Application", 11);
    }

    // Incoming bytes land in m_in, which the next message overwrites. OnMessage reads them from
    // there and copies a chunk it wants to keep.
    BYTE* GetReceiveBuffer(BYTE, UINT length) override {
        m_in.assign(length, 0);
        return m_in.data();
    }
    void OnMessage(BYTE id, BYTE*, UINT) override {
        // Noted before the reply is chosen, so ids that get no answer, such as 10 and 13, can be
        // counted too.
        received.push_back(id);
        switch (id) {
        case 0:
            Send(1, {});
            return;
        case 2:
            Send(3, {});
            return;
        case 4:
            // The long form is 2132 bytes: the same 84 identification bytes, then board data whose
            // serial starts 28 bytes in, at offset 112. All the rest is zero.
            if (boardForm) {
                Bytes body(ident.begin(), ident.begin() + 84);
                body.resize(2132);
                std::memcpy(body.data() + 84 + 28, boardSerial.data(), boardSerial.size());
                Send(16, body);
            } else {
                Send(14, Bytes(ident.begin(), ident.begin() + 84));
            }
            return;
        case 6: {
            // The file length follows a single leading byte, so it sits at an unaligned offset and
            // is read with Load. A chunkLength of 0 asks for the whole file in one piece.
            fileLength = Load<DWORD>(m_in.data() + 1);
            Bytes request(8);
            Store<DWORD>(request.data(), chunkOffset);
            Store<DWORD>(request.data() + 4, chunkLength ? chunkLength : fileLength);
            Send(7, request);
            return;
        }
        case 8:
            chunks.push_back(m_in);
            // Taking the image means reporting its check value from now on, so the next
            // identification matches. With takeImage off, the unit keeps identifying itself with
            // the old value.
            if (takeImage)
                Store<DWORD>(ident.data() + 8, imageCrc);
            // One chunk ends the transfer, even if the unit asked for less than the whole file.
            Send(9, {0});
            return;
        case 11:
            // An empty report stands for a unit with nothing to tell: it answers 15 with four zero
            // bytes in place of the report in message 12.
            if (!report.empty())
                Send(12, report);
            else
                Send(15, Bytes(4, 0));
            return;
        case 17: {
            Bytes session(4);
            Store<DWORD>(session.data(), 0x1234);
            Send(18, session);
            return;
        }
        default:
            return;
        }
    }
    // Sent and dropped messages both give their body back; handling only one of the two would let
    // bodies pile up in m_out.
    void OnMessageSent(BYTE, const BYTE* data, UINT) override { Release(data); }
    void OnMessageDropped(BYTE, const BYTE* data, UINT) override { Release(data); }

    int Count(BYTE id) const { return static_cast<int>(std::count(received.begin(), received.end(), id)); }

    // The identification as it goes out: DWORDs at 0, 4 and 8 (the last is the firmware check
    // value), texts at 12 and 44, and two four-byte addresses from 76, which end at 84.
    std::array<BYTE, 84> ident{};
    bool boardForm = false;
    std::string boardSerial = "DEM1";
    bool takeImage = true;
    WORD imageCrc = 0;
    DWORD chunkOffset = 0;
    DWORD chunkLength = 0;
    DWORD fileLength = 0;
    Bytes report;
    std::vector<BYTE> received;
    std::vector<Bytes> chunks;

private:
    // SendMessage gets a pointer into the body, so the body must stay put until the transport
    // reports it sent or dropped. List nodes do not move when more replies are queued. An empty
    // body goes out as a null pointer.
    void Send(BYTE id, Bytes body) {
        m_out.push_back(std::move(body));
        const Bytes& kept = m_out.back();
        SendMessage(id, kept.empty() ? nullptr : kept.data(), static_cast<UINT>(kept.size()));
    }
    void Release(const BYTE* data) {
        // Bodies are recognised by their data pointer. Empty ones are passed over, since an empty
        // vector's data() may be null and would match the null of another empty message.
        m_out.remove_if([data](const Bytes& body) { return !body.empty() && body.data() == data; });
    }
    Bytes m_in;
    std::list<Bytes> m_out;
};

class StartupChannelTest : public NStartupTest::CStartupTest {
protected:
    // The ini file is written before the configuration is made for that unit, and the unit's end
    // exists before the link that talks to it. A failed ASSERT here leaves only Make, not the
    // calling test.
    void Make(const std::string& serial) {
        WriteIni("[Unit 1]\nSerial=" + serial + "\n");
        m_config = std::make_shared<CInstConfigT410>(1);
        m_unit = std::make_unique<CScriptedUnit>(&m_local.GetPeerDataLink());
        m_link = std::make_unique<CCommDataLink>(&m_local);
        m_startup = std::make_unique<CInstInitStartup>(m_link.get(), &m_host, m_config, nullptr);
        ASSERT_TRUE(CInstInitStartup::ReadFirmwareImage(
            CInstInitStartup::FindFirmwareImage(m_config->GetFirmwareImageSpec()), m_crc, m_version));
        // Tells the unit which check value to report once it has taken the image.
        m_unit->imageCrc = m_crc;
    }
    // Starts the handshake and gives it 5 s of test time, in which it has to reach its result.
    void Run() {
        m_startup->CheckFirmwareImage(false);
        Advance(5000);
    }
    bool HasMessage(UINT id) const {
        return std::find(m_host.messages.begin(), m_host.messages.end(), id) != m_host.messages.end();
    }
    ~StartupChannelTest() override {
        // Reverse of the order in Make: the start-up holds plain pointers to the link and the
        // host, so it has to go first.
        m_startup.reset();
        m_link.reset();
        m_unit.reset();
    }

    CCommPhysicalLocal m_local;
    CFakeHost m_host;
    std::shared_ptr<CInstConfigT410> m_config;
    std::unique_ptr<CScriptedUnit> m_unit;
    std::unique_ptr<CCommDataLink> m_link;
    std::unique_ptr<CInstInitStartup> m_startup;
    WORD m_crc = 0;
    CStr m_version;
};

TEST_F(StartupChannelTest, SameFirmwareInMode1OpensTheSession) {
    Make("DEM1");
    // The unit now reports the check value of the image on disk, so neither the question nor the
    // flashing is needed.
    Store<DWORD>(m_unit->ident.data() + 8, m_crc);
    Run();
    EXPECT_EQ(m_host.done, std::vector<bool>{true});
    EXPECT_EQ(m_messages.questions, 0);
    EXPECT_EQ(m_unit->Count(11), 1);
    EXPECT_EQ(m_unit->Count(17), 1);
    EXPECT_EQ(m_unit->Count(0), 0) << "nothing flashed";
    EXPECT_EQ(m_host.GetProgressTextId(), UINT{CInstInitStartup::kIdsSameFirmware});
    EXPECT_EQ(m_config->GetIdentText1(), CStr(u"Boot"));
}

TEST_F(StartupChannelTest, DamagedImageFailsBeforeAnythingIsSent) {
    Make("DEM1");
    std::filesystem::create_directories(m_home.Path() + "/Hardware");
    // Written after Make, which needs a readable image. The check in Run then comes upon this file
    // of five bytes and gives up before the unit hears anything.
    std::ofstream(m_home.Path() + "/Hardware/hgporo.BIN") << "short";
    Run();
    EXPECT_EQ(m_host.messages, std::vector<UINT>{CInstInitStartup::kIdsImageMissing});
    EXPECT_EQ(m_host.done, std::vector<bool>{false});
    EXPECT_TRUE(m_unit->received.empty());
}

TEST_F(StartupChannelTest, MissingImageIsNotFoundAndNotRead) {
    CFileSpec nowhere(CStr(u"/nonexistent-folder/Hardware/"));
    nowhere.SetName(CStr(u"nothing"));
    nowhere.SetExtension(CStr(u"BIN"));
    const std::string path = CInstInitStartup::FindFirmwareImage(nowhere);
    WORD crc = 0;
    CStr version;
    EXPECT_FALSE(CInstInitStartup::ReadFirmwareImage(path, crc, version));
}

// A version-text offset that points past the image's end makes the image unusable.
TEST_F(StartupChannelTest, ImageWhoseVersionTextLiesOutsideIsRefused) {
    const std::string path = m_home.Path() + "/bad.BIN";
    Bytes image(256, 0);
    // The stored offset counts from kImageVersionBase. Position 240 leaves just 16 of the 256
    // bytes for the text and is refused; position 224, tried below, leaves 32 and is accepted.
    Store<DWORD>(image.data() + 8, CInstInitStartup::kImageVersionBase + 240);
    // The stream is a temporary, closed at the end of the statement, so the bytes are on file
    // before the image is read.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), image.size());
    WORD crc = 0;
    CStr version;
    EXPECT_FALSE(CInstInitStartup::ReadFirmwareImage(path, crc, version));
    Store<DWORD>(image.data() + 8, CInstInitStartup::kImageVersionBase + 224);
    std::memcpy(image.data() + 224, "1.0", 3);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), image.size());
    EXPECT_TRUE(CInstInitStartup::ReadFirmwareImage(path, crc, version));
    EXPECT_EQ(version, CStr(u"1.0"));
}

TEST_F(StartupChannelTest, DifferentFirmwareIsDownloadedAfterYesAndIdentifiedAgain) {
    Make("DEM1");
    Run();
    EXPECT_EQ(m_messages.questions, 1);
    ASSERT_EQ(m_unit->chunks.size(), 1u);
    EXPECT_EQ(m_unit->chunks[0].size(), m_unit->fileLength);
    // Message 4 asks for the identification: once before the download, and once after it to
    // confirm that the unit now runs the image.
    EXPECT_EQ(m_unit->Count(4), 2);
    EXPECT_EQ(m_host.done, std::vector<bool>{true});
    EXPECT_TRUE(m_startup->IsDownloaded());
}

TEST_F(StartupChannelTest, NoToTheQuestionFailsWithoutFlashing) {
    Make("DEM1");
    // An answer of 1 means No. The start-up then fails without showing a message, as the user made
    // the choice.
    m_messages.defaultAnswer = 1;
    Run();
    EXPECT_EQ(m_host.done, std::vector<bool>{false});
    EXPECT_TRUE(m_host.messages.empty());
    EXPECT_EQ(m_unit->Count(0), 0);
    EXPECT_EQ(m_unit->Count(6), 0);
}

TEST_F(StartupChannelTest, UnitWithoutApplicationIsAlsoAskedFirst) {
    Make("DEM1");
    // Zero at offset 4 marks a unit without an application. Even with nothing to overwrite, the
    // download waits for the user's consent.
    Store<DWORD>(m_unit->ident.data() + 4, 0);
    m_messages.defaultAnswer = 1;
    Run();
    EXPECT_EQ(m_messages.questions, 1);
    EXPECT_EQ(m_unit->Count(6), 0);
    EXPECT_EQ(m_host.done, std::vector<bool>{false});
}

TEST_F(StartupChannelTest, SecondMismatchAfterDownloadFails) {
    Make("DEM1");
    m_unit->takeImage = false;
    Run();
    // The question comes only once: a second mismatch ends in failure instead of offering another
    // download, which could otherwise repeat without end.
    EXPECT_EQ(m_messages.questions, 1);
    EXPECT_EQ(m_host.messages, std::vector<UINT>{CInstInitStartup::kIdsStillDifferent});
    EXPECT_EQ(m_host.done, std::vector<bool>{false});
}

TEST_F(StartupChannelTest, ChunkRequestOutsideTheImageIsRefused) {
    Make("DEM1");
    m_unit->chunkOffset = 16;
    // The sum 16 + 0xFFFFFFF8 wraps to 8 in 32 bits, so a plain check of offset plus length
    // against the image size would let it through. The request has to be refused all the same.
    m_unit->chunkLength = 0xFFFFFFF8;
    Run();
    EXPECT_TRUE(m_unit->chunks.empty());
    EXPECT_EQ(m_host.messages, std::vector<UINT>{CInstInitStartup::kIdsDownloadOther});
    EXPECT_EQ(m_host.done, std::vector<bool>{false});
}

TEST_F(StartupChannelTest, LastPieceGetsExactlyTheRequestedBytes) {
    Make("DEM1");
    m_unit->chunkOffset = 4000;
    m_unit->chunkLength = 96;
    Run();
    ASSERT_FALSE(m_unit->chunks.empty());
    // The request covers bytes 4000 to 4095. A body of exactly 96 bytes shows that a chunk carries
    // neither a header nor padding.
    EXPECT_EQ(m_unit->chunks[0].size(), 96u);
}

// The board holds the serial's first four characters; case does not count, an empty field never
// confirms anything.
TEST_F(StartupChannelTest, BoardSerialMatchesTheFirstFourCharacters) {
    struct SCase {
        const char* configured;
        const char* reported;
        bool accepted;
    };
    // "AB123" matches "AB12" because only four characters are compared. "AB1" against "AB12"
    // fails, since a configured serial shorter than four must match in full and not just as a
    // prefix.
    for (const SCase& c :
         {SCase{"AB12", "ab12", true}, SCase{"AB12", "AB13", false}, SCase{"AB123", "AB12", true},
          SCase{"ab12345", "AB12", true}, SCase{"XY123", "AB12", false}, SCase{"AB12", "", false},
          SCase{"AB1", "AB1", true}, SCase{"AB1", "AB12", false}}) {
        SCOPED_TRACE(c.configured + std::string(" / ") + c.reported);
        // Each case needs a new set of objects, and Make would replace the unit first, under a
        // start-up and link still in use. Taking them down here keeps the order; the host is
        // shared, so its records are cleared by hand.
        m_startup.reset();
        m_link.reset();
        m_unit.reset();
        m_host.done.clear();
        m_host.messages.clear();
        Make(c.configured);
        m_unit->boardForm = true;
        m_unit->boardSerial = c.reported;
        // The board field is four bytes wide, so shorter serials are filled with zeros.
        m_unit->boardSerial.resize(4, '\0');
        Store<DWORD>(m_unit->ident.data() + 8, m_crc);
        Run();
        EXPECT_EQ(m_host.done, std::vector<bool>{c.accepted});
        EXPECT_EQ(HasMessage(CInstInitStartup::kIdsSerialMismatch), !c.accepted);
    }
}

TEST_F(StartupChannelTest, UnitReportWithZeroCountsOnlyOpensTheSession) {
    Make("DEM1");
    Store<DWORD>(m_unit->ident.data() + 8, m_crc);
    // A report that is present but all zero goes out as message 12, yet it must not be
    // acknowledged with 13.
    m_unit->report.assign(19, 0);
    Run();
    EXPECT_EQ(m_unit->Count(13), 0);
    EXPECT_EQ(m_unit->Count(17), 1);
    EXPECT_EQ(m_host.done, std::vector<bool>{true});
}

TEST_F(StartupChannelTest, UnitReportWithCountsIsLoggedAndAcknowledged) {
    Make("DEM1");
    Store<DWORD>(m_unit->ident.data() + 8, m_crc);
    m_unit->report.assign(19, 0);
    // One count above zero is enough to have the report logged and acknowledged; this one appears
    // as the 2 in the line checked below.
    m_unit->report[9] = 2;
    Run();
    EXPECT_EQ(m_unit->Count(13), 1);
    EXPECT_EQ(m_unit->Count(17), 1);
    // The second log line carries the counts at 9, 10, 14 and 15.
    const CStr logged(FormatFromResource(CInstInitStartup::kIdsReport2) % 2 % 0 % 0 % 0);
    EXPECT_NE(std::find(m_messages.shown.begin(), m_messages.shown.end(), logged), m_messages.shown.end());
}

// The information dialog offers the two dialogs: the network dialog's OK stores the unit's new
// address and sends both (message 10); Cancel changes and sends nothing.
TEST_F(StartupChannelTest, NetworkSettingsAreSentOnlyOnOk) {
    NPlatform::CScriptedDialogRunner runner;
    NPlatform::CScopedDialogRunner scoped(runner);
    Make("AB12");
    const BYTE address[8] = {10, 1, 2, 3, 10, 1, 2, 4};
    std::memcpy(m_unit->ident.data() + 76, address, 8);
    Store<DWORD>(m_unit->ident.data() + 8, m_crc);
    Run();
    ASSERT_EQ(m_host.done, std::vector<bool>{true});

    runner.AnswerDialog(IDCANCEL);
    EXPECT_FALSE(m_startup->OpenNetworkDialog());
    Settle();
    EXPECT_EQ(m_unit->Count(10), 0);

    // The handler itself returns Cancel, so the true result can come only from the simulated click
    // on OK.
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        return IDCANCEL;
    });
    EXPECT_TRUE(m_startup->OpenNetworkDialog());
    Advance(500);
    EXPECT_EQ(m_unit->Count(10), 1);
    CStr stored;
    CIniFile(GetProgramIniSpec()).GetString(CStr(u"Unit 1"), CStr(u"TCPAddr"), stored, 80, CStr());
    EXPECT_EQ(stored, CStr(u"10.1.2.3"));
    EXPECT_TRUE(m_messages.Has(CInstInitStartup::kIdsNetworkSent));
}

TEST_F(StartupChannelTest, InfoDialogButtonsFollowDemoAndBusy) {
    struct SCase {
        const char* serial;
        bool busy;
        bool network;
        bool board;
    };
    for (const SCase& c : {SCase{"DEM1", false, false, false}, SCase{"AB12", false, true, true},
                           SCase{"AB12", true, false, true}}) {
        SCOPED_TRACE(std::string(c.serial) + (c.busy ? " busy" : ""));
        m_startup.reset();
        m_link.reset();
        m_unit.reset();
        // Run is not called, so no identification has arrived and the dialog has to show the
        // default address. Make also builds a new configuration, so a busy mark does not carry
        // over to the next case.
        Make(c.serial);
        m_startup->SetDialogControls(2170, 2171, 2172);
        if (c.busy)
            m_config->SetBusy();
        NPlatform::CScriptedDialogRunner runner;
        NPlatform::CScopedDialogRunner scoped(runner);
        // Both start as the opposite of what is expected, so the case fails if the dialog never
        // opens.
        bool network = !c.network;
        bool board = !c.board;
        std::u16string address;
        runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
            network = dialog.GetDlgItem(2171)->IsWindowEnabled();
            board = dialog.GetDlgItem(2172)->IsWindowEnabled();
            address = dialog.GetDlgItem(2170)->GetWindowText();
            return IDOK;
        });
        m_config->ShowInfoDialog();
        EXPECT_EQ(network, c.network);
        EXPECT_EQ(board, c.board);
        EXPECT_EQ(address, std::u16string(CInstInitStartup::kDefaultUnitAddress));
    }
}

TEST(StartupAddressTest, OnlyFourDottedOctetsParse) {
    BYTE octets[4]{};
    EXPECT_TRUE(CCommStartupFE::ParseAddress(CStr(u"10.0.12.255"), octets));
    EXPECT_EQ(octets[3], 255);
    // In turn: too few octets, one above 255, a trailing dot, letters, an empty text and an empty
    // octet.
    for (const WCHAR* bad : {u"10.0.12", u"10.0.12.256", u"10.0.12.1.", u"a.b.c.d", u"", u"1..2.3"})
        EXPECT_FALSE(CCommStartupFE::ParseAddress(CStr(bad), octets)) << CStr(bad).GetNarrow();
}

TEST(StartupTextTest, TextFieldsStopAtTheirEndWithoutTerminator) {
    // No zero byte ends the field, so only the given width of 4 can stop the text before "E".
    const BYTE field[8] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};
    EXPECT_EQ(CCommStartupFE::BoundedText(field, 4), CStr(u"ABCD"));
}

// The variant record against the configured model code.
TEST(VariantTest, ModelCodeResolution) {
    struct SCase {
        int code;
        std::int32_t w4;
        std::int32_t w5;
        int resolved;
        bool message;
    };
    // Code 8 is settled by the record: the word at 20 picks 6 for 0 and 7 for 1, but a 0 at offset
    // 16 gives 7 with a message. The other codes stay as configured and a contradicting record
    // only raises the message, as with 5 and a 0 at offset 20.
    for (const SCase& c : {SCase{8, 1, 0, 6, false}, SCase{8, 1, 1, 7, false}, SCase{8, 0, 0, 7, true},
                           SCase{5, 1, 1, 5, false}, SCase{5, 1, 0, 5, true}, SCase{4, 1, 0, 4, false},
                           SCase{6, 1, 1, 6, true}, SCase{7, 0, 0, 7, true}}) {
        SCOPED_TRACE(c.code * 100 + c.w4 * 10 + c.w5);
        Bytes record(28, 0);
        Store<std::int32_t>(record.data() + 16, c.w4);
        Store<std::int32_t>(record.data() + 20, c.w5);
        int code = c.code;
        EXPECT_EQ(CInstInitInitT300::ResolveVariant(code, record.data(), 28), c.message);
        EXPECT_EQ(code, c.resolved);
        // Odd codes stand for four ports. The record is rewritten to agree with the resolved code:
        // for code 5 with 0 at offset 20, the words at 8 and 20 both come out as 1.
        const bool fourPort = code % 2 == 1;
        EXPECT_EQ(Load<std::int32_t>(record.data() + 8), fourPort ? 1 : 0);
        EXPECT_EQ(Load<std::int32_t>(record.data() + 20), fourPort ? 1 : 0);
    }
}

} // namespace
