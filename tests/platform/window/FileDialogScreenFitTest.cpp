// The file dialog opens inside the screen it is shown on, whatever size the dialogs before left in
// the program folder's store (kept on a larger monitor, or a dialog maximised there): the name box,
// Open and Cancel are where the mouse reaches them, and the size kept afterwards is the one shown.
// Each case runs in a child of this test program whose offscreen screen is 1280x1024, as the
// platform's own configuration file sets it.
#include "platform/runtime/RegistryStore.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/FileDialog.h"
#include "platform/window/FileDialogWindow.h"
#include "support/FileDialogSteps.h"
#include "support/ScreenFileDialog.h"
#include "support/SelfChild.h"
#include "support/TempHome.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMargins>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace NScreenFitTest {

namespace fs = std::filesystem;
using NFileDialogSteps::CFileDialogSteps;
using NPlatform::CFileDialogWindow;

constexpr const char* kPlatformVariable = "QT_QPA_PLATFORM";
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;
// What the child's case is told through the shared program folder.
constexpr const char* kButtonFile = "button.txt";

fs::path SamplesOf(const std::string& home) {
    return fs::path(home) / "Samples";
}

// The left button pressed and let go where the widget's middle is on the screen, given to the
// window found there, as the mouse gives it: false when no screen shows that point.
bool ClickOnTheScreen(QWidget& target) {
    const QPoint global = target.mapToGlobal(target.rect().center());
    if (!QGuiApplication::screenAt(global))
        return false;
    QWidget* hit = QApplication::widgetAt(global);
    if (!hit)
        return false;
    NFileDialogSteps::ClickAt(*hit, hit->mapFromGlobal(global));
    return true;
}

// The child: the dialog over the folder's samples on a 1280x1024 screen; the name box and the
// button the parent named clicked where the screen shows them.
TEST(FileDialogScreenFitChild, DISABLED_OpensInsideTheScreen) {
    CTempHome home;
    std::string button;
    std::ifstream(fs::path(home.Path()) / kButtonFile) >> button;
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->geometry(), QRect(0, 0, kScreenWidth, kScreenHeight));
    const QRect area = screen->availableGeometry();
    NScreenFileDialog::KeepToolkitSettingsInTheBuildTree();
    QRect shown;
    bool nameReached = false;
    bool buttonReached = false;
    CFileDialogSteps steps({{[](CFileDialogWindow& dialog) { return dialog.isVisible(); },
                             [&](CFileDialogWindow& dialog) {
                                 shown = dialog.frameGeometry();
                                 QLineEdit* name = NScreenFileDialog::NameBox(dialog);
                                 nameReached = name && ClickOnTheScreen(*name);
                                 if (nameReached)
                                     NFileDialogSteps::Type(*name, QStringLiteral("a.SMP"));
                                 auto* box = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
                                 QAbstractButton* target =
                                     box ? box->button(button == "Open" ? QDialogButtonBox::Open
                                                                        : QDialogButtonBox::Cancel)
                                         : nullptr;
                                 buttonReached = target && ClickOnTheScreen(*target);
                             }}});
    const NPlatform::SFileDialogResult result =
        NPlatform::RunFileDialog(NScreenFileDialog::OpenSamplesIn(SamplesOf(home.Path())));
    EXPECT_TRUE(steps.AllDone());
    EXPECT_TRUE(area.contains(shown))
        << "shown at " << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
    EXPECT_TRUE(nameReached) << "the name box is off the screen";
    EXPECT_TRUE(buttonReached) << button << " is off the screen";
    if (button == "Open") {
        EXPECT_EQ(result.result, IDOK);
        ASSERT_EQ(result.paths.size(), 1U);
        EXPECT_EQ(fs::path(NPlatform::Utf16ToUtf8(result.paths[0])), SamplesOf(home.Path()) / "a.SMP");
    } else {
        EXPECT_EQ(result.result, IDCANCEL);
        EXPECT_TRUE(result.paths.empty());
    }
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EndSelfChild();
}

class FileDialogScreenFitTest : public ::testing::Test {
protected:
    // The size the store holds for the next dialog, as two numbers.
    std::vector<int> KeptSize() const {
        NPlatform::CRegistryKey key;
        std::vector<int> numbers;
        if (!key.Open(u"FileDialog"))
            return numbers;
        std::istringstream text(NPlatform::Utf16ToUtf8(key.QueryString(u"Size").value_or(u"")));
        for (int number = 0; text >> number;)
            numbers.push_back(number);
        return numbers;
    }

    // The child's screen, 1280x1024 as the platform's configuration file sets it, and the folder
    // of samples its dialog opens on.
    void MakeScreenAndSamples() const {
        std::ofstream(ScreenConfig())
            << R"({"screens": [{"name": "lab", "x": 0, "y": 0, "width": 1280, "height": 1024,)"
            << R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
        fs::create_directory(SamplesOf(home.Path()));
        std::ofstream(SamplesOf(home.Path()) / "a.SMP") << "x";
    }
    // The button the child's case clicks.
    void TellButton(const std::string& button) const {
        std::ofstream(fs::path(home.Path()) / kButtonFile, std::ios::trunc) << button;
    }

    // The child's case run with the size remembered in the store, and passed.
    void RunChildRemembering(const char16_t* remembered, const std::string& what) const {
        {
            NPlatform::CRegistryKey key;
            ASSERT_TRUE(key.Open(u"FileDialog"));
            ASSERT_TRUE(key.SetString(u"Size", remembered));
        }
        const std::optional<int> status = WaitForSelfChild(
            StartSelfOnTest("FileDialogScreenFitChild.DISABLED_OpensInsideTheScreen", kPlatformVariable,
                            "offscreen:configfile=" + ScreenConfig().string(), false, true));
        ASSERT_TRUE(status && WIFEXITED(*status)) << what;
        EXPECT_EQ(WEXITSTATUS(*status), kSelfChildPassed) << what;
    }

    // The store holds a size for the next dialog, two numbers, which fits within width x height.
    void ExpectKeptWithin(int width, int height, const std::string& what) const {
        const std::vector<int> kept = KeptSize();
        ASSERT_EQ(kept.size(), 2U) << what;
        EXPECT_GT(kept[0], 0) << what;
        EXPECT_GT(kept[1], 0) << what;
        EXPECT_LE(kept[0], width) << what;
        EXPECT_LE(kept[1], height) << what;
    }

    fs::path ScreenConfig() const { return fs::path(home.Path()) / "screen.json"; }

    CTempHome home;
};

TEST_F(FileDialogScreenFitTest, ARememberedSizeLargerThanTheScreenOpensInsideIt) {
    MakeScreenAndSamples();
    struct SCase {
        const char16_t* remembered;
        const char* button;
    };
    const std::vector<SCase> cases = {{u"3000 2000", "Open"},
                                      {u"3000 2000", "Cancel"},
                                      {u"40000 40000", "Open"},
                                      {u"40000 40000", "Cancel"}};
    for (const SCase& one : cases) {
        const std::string what = NPlatform::Utf16ToUtf8(one.remembered) + " " + one.button;
        TellButton(one.button);
        ASSERT_NO_FATAL_FAILURE(RunChildRemembering(one.remembered, what));
        ASSERT_NO_FATAL_FAILURE(ExpectKeptWithin(kScreenWidth, kScreenHeight, what));
    }
}

// Offscreen no window system frames the dialog; one that does (a title bar and borders) adds its
// frame only once the dialog shows. A size kept larger than the screen leaves room for such a
// frame from the start, so that the framed dialog fits the screen, and the size kept afterwards
// does too: here a frame of one pixel at the sides, a title bar of 20 and a bottom edge of 5.
TEST_F(FileDialogScreenFitTest, ASizeKeptLargerThanTheScreenLeavesRoomForTheWindowSystemsFrame) {
    const QMargins frame(1, 20, 1, 5);
    MakeScreenAndSamples();
    TellButton("Cancel");
    for (const char16_t* remembered : {u"3000 2000", u"40000 40000", u"1280 1024"}) {
        const std::string what = NPlatform::Utf16ToUtf8(remembered);
        ASSERT_NO_FATAL_FAILURE(RunChildRemembering(remembered, what));
        ASSERT_NO_FATAL_FAILURE(ExpectKeptWithin(kScreenWidth - frame.left() - frame.right(),
                                                 kScreenHeight - frame.top() - frame.bottom(), what));
    }
}

} // namespace NScreenFitTest
