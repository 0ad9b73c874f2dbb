// Window placements kept in the INI file: the eleven integers, a short or missing value, and a
// window restored hidden or shown.
#include "ShellTestSupport.h"

#include "app/WindowPlacementRecord.h"
#include "core/storage/IniFile.h"
#include "platform/window/MdiFrameWnd.h"

namespace {

// Each point gets values of its own, so a field read or written in the wrong place shows up in the
// comparisons.
WINDOWPLACEMENT Placement(UINT show, RECT normal) {
    WINDOWPLACEMENT placement;
    placement.flags = 2;
    placement.showCmd = show;
    placement.ptMinPosition = POINT{-1, -2};
    placement.ptMaxPosition = POINT{-3, -4};
    placement.rcNormalPosition = normal;
    return placement;
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(WindowPlacementValue, ElevenIntegersRoundTrip) {
    const WINDOWPLACEMENT written = Placement(SW_SHOWMAXIMIZED, RECT{10, 20, 610, 420});
    const CStr text = CWindowPlacementRecord::FormatValue(1, written);
    // The order is the open flag, flags, the show command, the minimised and maximised positions
    // as x and y, then left, top, right and bottom; SW_SHOWMAXIMIZED appears as 3.
    EXPECT_EQ(text.Value(), u"1 2 3 -1 -2 -3 -4 10 20 610 420");
    WORD open = 0;
    WINDOWPLACEMENT read;
    // The result is the number of fields read, so 11 stands for a complete value.
    EXPECT_EQ(CWindowPlacementRecord::ParseValue(text, open, read), 11);
    EXPECT_EQ(open, 1);
    EXPECT_EQ(read.flags, 2u);
    EXPECT_EQ(read.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
    EXPECT_EQ(read.ptMaxPosition.y, -4);
    EXPECT_TRUE(SameRect(read.rcNormalPosition, written.rcNormalPosition));
}

TEST(WindowPlacementValue, AShortValueFillsOnlyTheLeadingFields) {
    WORD open = 0;
    // Filled beforehand to show what survives. The text "1 0 3 5" sets the open flag to 1, flags
    // to 0, the show command to 3 and the minimised x to 5; from the minimised y on, the old
    // values stay.
    WINDOWPLACEMENT read = Placement(SW_SHOWNORMAL, RECT{1, 2, 3, 4});
    EXPECT_EQ(CWindowPlacementRecord::ParseValue(CStr(u"1 0 3 5"), open, read), 4);
    EXPECT_EQ(open, 1);
    EXPECT_EQ(read.flags, 0u);
    EXPECT_EQ(read.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
    EXPECT_EQ(read.ptMinPosition.x, 5);
    EXPECT_EQ(read.ptMinPosition.y, -2) << "kept";
    EXPECT_TRUE(SameRect(read.rcNormalPosition, RECT{1, 2, 3, 4}));
    // Text that does not begin with a number fills no field at all.
    EXPECT_EQ(CWindowPlacementRecord::ParseValue(CStr(u"x"), open, read), 0);
}

class WindowPlacementRecordTest : public CShellTest {
protected:
    void SetUp() override {
        WriteIni("[private]\n");
        // The style lacks WS_VISIBLE, so the frame starts hidden and a visible frame later on is
        // due to the record.
        ASSERT_TRUE(frame.Create(u"Window", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
    }
    CStr StoredValue() const {
        CStr text;
        // Read through a new object, so the result reflects what was written to the file; a
        // missing value gives the empty default.
        CIniFile(SpecOf(IniPath())).GetString(CStr(u"private"), CStr(u"Place"), text, 512, CStr());
        return text;
    }

    CMDIFrameWnd frame;
};

TEST_F(WindowPlacementRecordTest, WithoutAValueTheWindowShowsNormallyAndIsWrittenAtOnce) {
    CWindowPlacementRecord record(SpecOf(IniPath()), CStr(u"private"), CStr(u"Place"), 0);
    EXPECT_FALSE(record.IsValid());
    record.Restore(&frame, true);
    EXPECT_TRUE(frame.IsWindowVisible());
    EXPECT_TRUE(record.IsOpen());
    // The record was not valid after construction, so it is Restore that made it so by writing a
    // first value.
    EXPECT_TRUE(record.IsValid());
    // Only the open flag 1 and flags 0 are compared, which leaves the show command and positions
    // out of the check.
    EXPECT_EQ(StoredValue().Value().substr(0, 4), u"1 0 ");
}

TEST_F(WindowPlacementRecordTest, RestoredHiddenItKeepsTheStoredRectangleForLater) {
    WriteIni("[private]\nPlace=1 0 1 -1 -1 -1 -1 50 60 450 360\n");
    CWindowPlacementRecord record(SpecOf(IniPath()), CStr(u"private"), CStr(u"Place"), 0);
    ASSERT_TRUE(record.IsValid());
    EXPECT_TRUE(record.IsOpen());
    record.Restore(&frame, false);
    EXPECT_FALSE(frame.IsWindowVisible());
    // The stored rectangle must have been applied to the hidden window already, as nothing but
    // this call comes before it is read back.
    frame.ShowWindow(SW_SHOW);
    WINDOWPLACEMENT now;
    ASSERT_TRUE(GetWindowPlacement(&frame, &now));
    EXPECT_TRUE(SameRect(now.rcNormalPosition, RECT{50, 60, 450, 360}));
}

TEST_F(WindowPlacementRecordTest, AStoredHiddenStateStillShowsAWindowAskedToShow) {
    // The third number, 0, is SW_HIDE; the true passed to Restore has to win over it, or the
    // window would stay out of sight.
    WriteIni("[private]\nPlace=1 0 0 -1 -1 -1 -1 50 60 450 360\n");
    CWindowPlacementRecord record(SpecOf(IniPath()), CStr(u"private"), CStr(u"Place"), 0);
    record.Restore(&frame, true);
    EXPECT_TRUE(frame.IsWindowVisible());
}

TEST_F(WindowPlacementRecordTest, DetachSavesAndClearsTheOpenFlagUnlessKept) {
    CWindowPlacementRecord record(SpecOf(IniPath()), CStr(u"private"), CStr(u"Place"), 0);
    record.Restore(&frame, true);
    // MoveWindow takes a width and a height, while the stored value holds edges: 30 + 200 gives
    // right 230 and 40 + 100 gives bottom 140.
    frame.MoveWindow(30, 40, 200, 100);
    record.Detach(false);
    EXPECT_FALSE(record.IsOpen());
    EXPECT_EQ(record.GetWindow(), nullptr);
    // Starts at neither 0 nor 1, so the flag checked below must come from the file.
    WORD open = 9;
    WINDOWPLACEMENT stored;
    ASSERT_EQ(CWindowPlacementRecord::ParseValue(StoredValue(), open, stored), 11);
    EXPECT_EQ(open, 0);
    EXPECT_TRUE(SameRect(stored.rcNormalPosition, RECT{30, 40, 230, 140}));

    // Detach has let go of the window, so the record needs it again before a second Detach has
    // anything to save.
    record.Restore(&frame, true);
    record.Detach(true);
    ASSERT_EQ(CWindowPlacementRecord::ParseValue(StoredValue(), open, stored), 11);
    EXPECT_EQ(open, 1);
}

TEST_F(WindowPlacementRecordTest, ARecordThatGoesSavesItsWindow) {
    {
        // The inner block destroys the record while the frame still exists, since its destructor
        // has to read the placement from the live window.
        CWindowPlacementRecord record(SpecOf(IniPath()), CStr(u"private"), CStr(u"Place"), 0);
        record.Restore(&frame, true);
        frame.MoveWindow(70, 80, 200, 100);
    }
    WORD open = 0;
    WINDOWPLACEMENT stored;
    ASSERT_EQ(CWindowPlacementRecord::ParseValue(StoredValue(), open, stored), 11);
    EXPECT_TRUE(SameRect(stored.rcNormalPosition, RECT{70, 80, 270, 180}));
}

TEST_F(WindowPlacementRecordTest, AMaximisedWindowKeepsItsNormalRectangle) {
    frame.ShowWindow(SW_SHOW);
    frame.MoveWindow(10, 10, 300, 200);
    frame.ShowWindow(SW_MAXIMIZE);
    WINDOWPLACEMENT now;
    ASSERT_TRUE(GetWindowPlacement(&frame, &now));
    EXPECT_EQ(now.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
    // The maximised size does not replace the normal rectangle, which stays 10 + 300 wide to 310
    // and 10 + 200 down to 210; saved placements depend on this.
    EXPECT_TRUE(SameRect(now.rcNormalPosition, RECT{10, 10, 310, 210}));
}

} // namespace
