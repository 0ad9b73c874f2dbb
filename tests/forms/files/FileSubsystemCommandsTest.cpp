// The file subsystem's menu commands reached through the menu's event server, as the main frame
// fires them: a command event toggles an option and writes the INI file, an update pass sets the check
// marks and reaches the other subscribers too.
#include "forms/files/FileSubsystemCommands.h"

#include "platform/runtime/Profile.h"
#include "platform/runtime/TextCodec.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

namespace {

// Stands in for the real menu: every override only records what it was told, so a test can read
// afterwards what the command handling did. The password question is answered from `confirm`.
class CTestFrameMenu : public CFileSubsystemCommands {
public:
    using CFileSubsystemCommands::CFileSubsystemCommands;
    void CheckMenuItem(UINT id, bool checked) override { checks[id] = checked; }
    void RegisterCommands(bool restricted) override { restrictedTold = restricted; }
    // The mode is recorded before the answer is given, so a refused request shows up in `modes` as
    // well.
    bool ConfirmOptionsPassword(int mode) override {
        modes.push_back(mode);
        return confirm;
    }
    std::map<UINT, bool> checks;
    bool restrictedTold = false;
    std::vector<int> modes;
    bool confirm = true;
};

// Records the command events nobody claimed: it subscribes before the subsystem, so it is asked last.
struct SUnclaimed {
    // Returning 0 leaves the event unclaimed.
    INT Handle(zEvent* event) {
        ids.push_back(event->id);
        return 0;
    }
    std::vector<DWORD> ids;
};

class FileSubsystemCommandsTest : public ::testing::Test {
protected:
    // IniPath() reads `home`, so `home` must stay declared before `subsystem`. The catch-all
    // subscription is made before the subsystem's, which puts it last in the asking order;
    // swapped, it would also record events the subsystem claims.
    FileSubsystemCommandsTest()
        : subsystem(CStr(u"T410"), CFileSpec(CStr(NPlatform::Utf8ToUtf16(IniPath())))),
          menu(std::make_unique<CTestFrameMenu>(server)) {
        server.Subscribe(&unclaimed, &SUnclaimed::Handle, CFileSubsystemCommands::kMenuCommand, 1,
                         0xFFFFFFFF);
        subsystem.SubscribeMenuCommands(*menu);
    }
    // Ends the menu, and with it its subscriptions, while the server and the subsystem are still
    // alive.
    ~FileSubsystemCommandsTest() override { menu.reset(); }

    std::string IniPath() const { return home.Path() + "/hgporo.INI"; }
    // The default -999 tells a key that was never written from a stored 0 or 1.
    int IniInt(const char16_t* key) const {
        return NPlatform::GetPrivateProfileInt(u"private", key, -999, IniPath());
    }

    CTempHome home;
    CEventServer server;
    SUnclaimed unclaimed;
    CFileSubsystem subsystem;
    std::unique_ptr<CTestFrameMenu> menu;
};

TEST_F(FileSubsystemCommandsTest, CommandEventTogglesTheOptionAndWritesTheIni) {
    server.Fire(nullptr, CFileSubsystemCommands::kMenuCommand, ID_SHOW_DEGAS_CONDITIONS);
    EXPECT_FALSE(subsystem.ShowDegasConditions());
    EXPECT_EQ(IniInt(u"ShowDegasConditions"), 0);
    EXPECT_FALSE(menu->checks.at(ID_SHOW_DEGAS_CONDITIONS));

    server.Fire(nullptr, CFileSubsystemCommands::kMenuCommand, ID_USER_RESTRICTED);
    // Exactly one entry: the degas command before it asked for no password, and restricting the
    // user asked with mode 0.
    EXPECT_EQ(menu->modes, (std::vector<int>{0}));
    EXPECT_TRUE(subsystem.IsRestricted());
    EXPECT_EQ(IniInt(u"RestrictUser"), 1);

    // With the password refused, the command must leave both the restriction and the user type as
    // they were.
    menu->confirm = false;
    server.Fire(nullptr, CFileSubsystemCommands::kMenuCommand, ID_USER_ADVANCED);
    EXPECT_TRUE(subsystem.IsRestricted());
    EXPECT_EQ(subsystem.GetUserType(), 0);
}

TEST_F(FileSubsystemCommandsTest, OnlyTheSubscribedCommandsAreClaimed) {
    server.Fire(nullptr, CFileSubsystemCommands::kMenuCommand, ID_SHOW_SPLASH);
    EXPECT_EQ(IniInt(u"ShowSplash"), 0);
    // 1097 is the only id recorded, so the splash command fired just before was claimed and did
    // not travel on.
    server.Fire(nullptr, CFileSubsystemCommands::kMenuCommand, 1097);
    EXPECT_EQ(unclaimed.ids, (std::vector<DWORD>{1097}));
}

TEST_F(FileSubsystemCommandsTest, UpdatePassSetsCheckMarksAndIsNotClaimed) {
    // Sent through the fixture's server, yet the second menu below must show it, because the state
    // lives in the shared subsystem.
    server.Fire(nullptr, CFileSubsystemCommands::kMenuCommand, ID_USER_ADVANCED);
    struct CFrameUpdate {
        INT Handle(zEvent*) {
            ++calls;
            return 0;
        }
        int calls = 0;
    } frame;
    // The frame subscribed before the subsystem, so it is asked after it.
    CEventServer second;
    second.Subscribe(&frame, &CFrameUpdate::Handle, CFileSubsystemCommands::kMenuUpdate, 0, 0);
    CTestFrameMenu secondMenu(second);
    subsystem.SubscribeMenuCommands(secondMenu);

    second.Fire(nullptr, CFileSubsystemCommands::kMenuUpdate, 0);

    EXPECT_EQ(frame.calls, 1);
    EXPECT_TRUE(secondMenu.checks.at(ID_USER_ADVANCED));
    EXPECT_TRUE(secondMenu.checks.at(ID_USER_TYPE_TOGGLE));
    EXPECT_FALSE(secondMenu.checks.at(ID_USER_RESTRICTED));
    EXPECT_FALSE(secondMenu.restrictedTold);
}

TEST_F(FileSubsystemCommandsTest, EndingTheMenuEndsItsSubscriptions) {
    // Nine subscriptions in all: one is the fixture's own, and the other eight disappear with the
    // menu.
    EXPECT_EQ(server.GetSubscriptionCount(), 1u + 7u + 1u);
    menu.reset();
    EXPECT_EQ(server.GetSubscriptionCount(), 1u) << "only the test's own subscription is left";
}

} // namespace
