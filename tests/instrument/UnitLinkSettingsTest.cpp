// Where a unit's network link points comes from the unit's settings: the defaults the program
// starts with, and a unit pointed at 127.0.0.1 whose announcement arrives there.
#include "instrument/UnitLinkSettings.h"

#include "instrument/InstConfigT410.h"
#include "link/CommPhysicalTCP.h"
#include "link/CommPhysicalTCPNotify.h"
#include "platform/net/AsyncSocket.h"
#include "platform/runtime/Profile.h"
#include "platform/runtime/TextCodec.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

// Keeps the failure codes and ignores connects and closes. The TCP object holds a pointer to it,
// so tests declare the observer first and it is destroyed last.
class CNoObserver : public CCommPhysicalTCPNotify {
public:
    void OnConnected(CCommPhysicalTCP*) override {}
    void OnFailed(CCommPhysicalTCP*, int code) override { failures.push_back(code); }
    void OnClosed(CCommPhysicalTCP*) override {}
    std::vector<int> failures;
};

// Every test has its own temporary home, so keys written by one test are not seen by another. Set
// and Get work on the INI file directly, beside the configuration object under test.
class UnitLinkSettingsTest : public testing::Test {
protected:
    std::string IniPath() const { return m_home.Path() + "/hgporo.INI"; }
    void Set(const std::string& section, const std::string& key, const std::string& value) const {
        NPlatform::WritePrivateProfileString(NPlatform::Utf8ToUtf16(section), NPlatform::Utf8ToUtf16(key),
                                             NPlatform::Utf8ToUtf16(value), IniPath());
    }
    std::string Get(const std::string& section, const std::string& key) const {
        std::u16string out;
        // The fallback text tells a key that is absent from one that was written with a default
        // value.
        NPlatform::GetPrivateProfileString(NPlatform::Utf8ToUtf16(section), NPlatform::Utf8ToUtf16(key),
                                           u"<missing>", out, 200, IniPath());
        return NPlatform::Utf16ToUtf8(out);
    }

    CTempHome m_home;
};

} // namespace

TEST_F(UnitLinkSettingsTest, MissingKeysTakeTheDefaultsAndAreWrittenBack) {
    // Only Model is present. Building the settings fills in the other values and writes them to
    // the file, so the Get calls below must come after it.
    Set("Unit 1", "Model", "T420");
    CInstConfigT410 config(1, nullptr);
    const CUnitLinkSettings settings(config);
    EXPECT_EQ(std::string(settings.GetModel().GetNarrow()), "T420");
    EXPECT_EQ(std::string(settings.GetSerial().GetNarrow()), "000");
    EXPECT_EQ(std::string(settings.GetUnitAddress().GetNarrow()), "0.0.0.0");
    EXPECT_EQ(std::string(settings.GetPcAddress().GetNarrow()), "0.0.0.0");
    EXPECT_EQ(std::string(settings.GetAnnounceAddress().GetNarrow()), "255.255.255.255");
    EXPECT_EQ(settings.GetAnnouncePort(), 7);
    EXPECT_EQ(Get("Unit 1", "TCPAddr"), "0.0.0.0");
    EXPECT_EQ(Get("Unit 1", "AnnounceAddr"), "255.255.255.255");
    EXPECT_EQ(Get("Unit 1", "AnnouncePort"), "7");
    EXPECT_EQ(Get("private", "PCIP"), "0.0.0.0");
}

TEST_F(UnitLinkSettingsTest, AnUnfitAnnouncePortFallsBackToTheDefault) {
    // 0 and 65536 lie just outside the valid ports 1 to 65535; the other two are a word and a
    // negative number. Each pass overwrites the same key and reads it through a new configuration
    // object.
    for (const char* text : {"0", "65536", "seven", "-1"}) {
        SCOPED_TRACE(text);
        Set("Unit 2", "AnnouncePort", text);
        CInstConfigT410 config(2, nullptr);
        EXPECT_EQ(CUnitLinkSettings(config).GetAnnouncePort(), 7);
    }
}

TEST_F(UnitLinkSettingsTest, AUnitPointedAtLoopbackIsAnnouncedThere) {
    const SOCKET udp = NPlatform::OpenSocket(NPlatform::ESocketKind::Udp);
    ASSERT_NE(udp, INVALID_SOCKET);
    // Port 0 lets the system pick a free port. The socket is bound before the settings are written
    // because the chosen port goes into AnnouncePort, and it must already be there when the
    // announcement is sent.
    ASSERT_EQ(NPlatform::BindSocket(udp, NPlatform::kAddressLoopback, 0), 0);
    WORD port = 0;
    ASSERT_EQ(NPlatform::GetLocalPort(udp, &port), 0);
    Set("Unit 1", "Model", "T410");
    Set("Unit 1", "Serial", "SN77");
    Set("Unit 1", "TCPAddr", "127.0.0.1");
    Set("Unit 1", "AnnounceAddr", "127.0.0.1");
    Set("Unit 1", "AnnouncePort", std::to_string(port));
    Set("private", "PCIP", "127.0.0.1");

    CInstConfigT410 config(1, nullptr);
    CNoObserver observer;
    CCommPhysicalTCP tcp(&observer);
    tcp.SetArpFlush(false);
    tcp.SetAnnounceLocalPort(0);
    // Apply hands the addresses and the announce port to the TCP object, so it has to precede
    // Start, which sends the announcement.
    ASSERT_TRUE(CUnitLinkSettings(config).Apply(tcp));
    tcp.Start();
    EXPECT_TRUE(observer.failures.empty());
    EXPECT_EQ(tcp.GetPort(), CUnitLinkSettings::kUnitPort);

    BYTE datagram[64] = {};
    int n = -1;
    // This fixture installs no fake clock, so the wait runs on real time. A negative result means
    // nothing has been received yet; the loop ends with the first datagram or after five seconds,
    // and then n is still negative and the length check fails.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (n < 0 && std::chrono::steady_clock::now() < deadline) {
        NPlatform::WaitForEvents(10);
        n = NPlatform::RecvFromSocket(udp, datagram, sizeof(datagram));
    }
    // Closed ahead of the length assertion, which leaves the test at once when it fails.
    NPlatform::CloseSocket(udp);
    ASSERT_EQ(n, 12);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(datagram), 8), "T410SN77");
    EXPECT_EQ(datagram[8], 127);
    EXPECT_EQ(datagram[11], 1);
}

TEST_F(UnitLinkSettingsTest, AnAnnounceAddressThatIsNoAddressKeepsTheBroadcast) {
    // A name in place of a dotted address makes Apply return false, which the caller can test
    // before starting the link.
    Set("Unit 1", "AnnounceAddr", "lab-unit");
    CInstConfigT410 config(1, nullptr);
    CNoObserver observer;
    CCommPhysicalTCP tcp(&observer);
    EXPECT_FALSE(CUnitLinkSettings(config).Apply(tcp));
}
