// The splash picture: the GIF's structure, the animation frame by frame on the window timer
// (the frame-delay rule, disposal, one play, stopping), still pictures, and the splash dialog
// that closes at once without its files, after the last frame, or on a click.
#include "GifTestFiles.h"
#include "ShellTestSupport.h"

#include "app/shell/GifFrames.h"
#include "app/shell/PictureEx.h"
#include "app/shell/PictureExDlg.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/WaveSound.h"
#include "platform/window/GdiObjects.h"
#include "platform/window/SimulatedInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the splash in three layers: the GIF parser on bytes in memory, the picture that plays the
// frames, and the dialog that hosts the picture. For the last two, time stands still until Pass
// moves a fake clock and runs the timers due, so waits can be checked to the millisecond. A
// recorder stands in for the wave player, and its list shows when sound starts and stops. The test
// GIFs draw small red or blue patches, so a single pixel tells which frame was drawn and what its
// disposal did.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Takes the wave player's place for as long as it lives and then puts the earlier one back, so
// recorders that overlap must end in the reverse order of their making.
class CWaveRecorder : public NPlatform::IWavePlayer {
public:
    CWaveRecorder() : m_previous(NPlatform::InstallWavePlayer(this)) {}
    ~CWaveRecorder() override { NPlatform::InstallWavePlayer(m_previous); }
    bool Play(const std::string& path) override {
        // Play and stop share one list, so their order can be checked too; the path is kept whole
        // because the tests compare it exactly.
        calls.push_back("play " + path);
        // Reports success although nothing is played, so the caller goes on as it would with
        // working sound.
        return true;
    }
    void Stop() override { calls.push_back("stop"); }
    std::vector<std::string> calls;

private:
    // Not owned; it must outlive the recorder, which hands it back on destruction.
    NPlatform::IWavePlayer* m_previous;
};

// Counts the ends rather than setting a flag, so that a second notification after the first shows
// up as 2.
struct SEndCounter : CPictureEx::CNotify {
    void OnPictureEnd() override { ++ends; }
    int ends = 0;
};

class PictureExTest : public CShellTest {
protected:
    PictureExTest() {
        // The spec names the files without an extension: the sound is expected at this path plus
        // ".wav", even when the GIF itself comes from memory.
        m_picture.SetPictureSpec(SpecOf(home.Path() + "/splash"));
        m_picture.Create(u"", u"picture", 0, RECT{0, 0, 10, 10}, nullptr, 0);
    }

    bool LoadGif(const std::string& gif) {
        return m_picture.LoadFromMemory(reinterpret_cast<const BYTE*>(gif.data()), gif.size());
    }
    // Lets ms of time pass and runs the timers due by then.
    void Pass(DWORD ms) {
        m_clock.Advance(ms);
        NPlatform::RunDueTimers();
    }

    // The order of these members matters: the scoped clock needs the clock it refers to, and the
    // picture, declared last, is destroyed first, while the clock and the wave recorder still
    // exist.
    NPlatform::CFakeClock m_clock;
    NPlatform::CScopedClock m_scopedClock{m_clock};
    CWaveRecorder m_sound;
    CPictureEx m_picture;
};

// Each entry gives left, top, colour index, delay and disposal in that order, so {1, 2, 1, 5, 2,
// true} must come back as place (1, 2), delay 5 and disposal 2. The fourth frame must read 0 for
// both delay and disposal: the third frame's 12 and 3 must not carry over.
TEST(GifFramesTest, TheBlocksGiveEachFrameItsPlaceDelayAndDisposal) {
    const std::string gif = MakeTestGif(
        4, 3, {{0, 0, 0, 0, 1, true}, {1, 2, 1, 5, 2, true}, {3, 1, 0, 12, 3, true}, {2, 0, 1, 0, 0, false}});
    SGifInfo info;
    ASSERT_TRUE(ParseGif(reinterpret_cast<const BYTE*>(gif.data()), gif.size(), info));
    EXPECT_EQ(info.width, 4);
    EXPECT_EQ(info.height, 3);
    EXPECT_TRUE(info.hasBackground);
    EXPECT_EQ(info.background, kBlue);
    // An assertion, because the loop below indexes four frames.
    ASSERT_EQ(info.frames.size(), 4u);
    const struct {
        int left, top, delay, disposal;
    } expected[] = {{0, 0, 0, 1}, {1, 2, 5, 2}, {3, 1, 12, 3}, {2, 0, 0, 0}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(info.frames[i].left, expected[i].left) << i;
        EXPECT_EQ(info.frames[i].top, expected[i].top) << i;
        EXPECT_EQ(info.frames[i].delay, expected[i].delay) << i;
        EXPECT_EQ(info.frames[i].disposal, expected[i].disposal) << i;
        EXPECT_EQ(info.frames[i].width, 1);
        // Each frame is a GIF of its own that ends with the trailer.
        EXPECT_TRUE(IsGifData(info.frames[i].file.data(), info.frames[i].file.size()));
        EXPECT_EQ(info.frames[i].file.back(), 0x3B);
    }
}

// A break is no failure as long as the header was read: ParseGif still returns true and hands over
// the frames completed before it.
TEST(GifFramesTest, ABrokenOrCutFileKeepsTheFramesBeforeTheBreak) {
    const std::string gif = MakeTestGif(4, 3, {{0, 0, 0, 0, 1, true}, {1, 1, 1, 0, 1, true}});
    SGifInfo info;
    // Cut inside the second frame's image data.
    ASSERT_TRUE(ParseGif(reinterpret_cast<const BYTE*>(gif.data()), gif.size() - 4, info));
    EXPECT_EQ(info.frames.size(), 1u);
    std::string unknown = gif;
    // 0x2C opens an image block. Taking the last one leaves the first frame intact, and 0x77 is no
    // block type that GIF knows.
    unknown[unknown.rfind('\x2C')] = '\x77';
    // The same info is used again, so a count of 1 also shows that ParseGif starts afresh; adding
    // to the earlier result would give 2.
    ASSERT_TRUE(ParseGif(reinterpret_cast<const BYTE*>(unknown.data()), unknown.size(), info));
    EXPECT_EQ(info.frames.size(), 1u) << "an unknown block ends the walk";
    // Only the first three letters differ from a real GIF signature, so the check has to cover
    // them and not just the version.
    const std::string notGif = "PNG89a and more bytes";
    EXPECT_FALSE(ParseGif(reinterpret_cast<const BYTE*>(notGif.data()), notGif.size(), info));
    // The signature takes 6 bytes and the logical screen 7, so 10 bytes end in the middle of the
    // screen's description.
    EXPECT_FALSE(ParseGif(reinterpret_cast<const BYTE*>(gif.data()), 10, info)) << "no logical screen";
}

// Delays are in hundredths of a second. The rule makes a jump between 4 and 5: a delay of 4 stays
// 100 ms but one of 5 only 50 ms, so the short delays are replaced and not merely raised to a
// minimum.
TEST_F(PictureExTest, AFrameOfDelayFourOrLessStays100MsAndLongerOnesTheirDelay) {
    const struct {
        WORD delay;
        UINT ms;
    } cases[] = {{0, 100}, {1, 100}, {4, 100}, {5, 50}, {10, 100}, {12, 120}, {300, 3000}};
    for (const auto& c : cases)
        EXPECT_EQ(CPictureEx::FrameWaitMs(c.delay), c.ms) << c.delay;
}

// The delays 0, 5 and 12 give waits of 100, 50 and 120 ms, so the frames change at 100 and 150 ms
// and the animation ends at 270 ms. Each wait is passed in two steps, to 1 ms before its end and
// then over it.
TEST_F(PictureExTest, TheAnimationPlaysOnceFrameByFrameWithItsSound) {
    ASSERT_TRUE(LoadGif(MakeTestGif(4, 3, {{0, 0, 0, 0, 1}, {1, 1, 1, 5, 2}, {2, 2, 0, 12, 1}})));
    EXPECT_EQ(m_picture.GetFrameCount(), 3u);
    EXPECT_EQ(m_picture.GetPictureSize().cx, 4);
    EXPECT_EQ(m_picture.GetPictureSize().cy, 3);
    SEndCounter counter;
    m_picture.AddNotify(&counter);
    // Draw does more than paint: it shows the first frame, starts the sound and sets the animation
    // going.
    ASSERT_TRUE(m_picture.Draw());
    EXPECT_TRUE(m_picture.IsAnimating());
    ASSERT_EQ(m_sound.calls.size(), 1u);
    EXPECT_EQ(m_sound.calls[0], "play " + home.Path() + "/splash.wav");
    EXPECT_EQ(m_picture.GetSurface().GetPixel(0, 0), kRed);

    Pass(99);
    EXPECT_EQ(m_picture.GetCurrentFrame(), 0u) << "a delay of 0 waits 100 ms";
    Pass(1);
    EXPECT_EQ(m_picture.GetCurrentFrame(), 1u);
    EXPECT_EQ(m_picture.GetSurface().GetPixel(1, 1), kBlue);
    Pass(49);
    EXPECT_EQ(m_picture.GetCurrentFrame(), 1u) << "a delay of 5 waits 50 ms";
    Pass(1);
    EXPECT_EQ(m_picture.GetCurrentFrame(), 2u);
    // The second frame had painted this pixel blue. Its disposal clears it to the system's
    // button-face colour, not to a colour from the GIF.
    EXPECT_EQ(m_picture.GetSurface().GetPixel(1, 1), GetSysColor(COLOR_BTNFACE)) << "disposal 2: background";
    EXPECT_EQ(m_picture.GetSurface().GetPixel(2, 2), kRed);
    EXPECT_EQ(m_picture.GetSurface().GetPixel(0, 0), kRed) << "disposal 1 leaves the frame";
    Pass(119);
    EXPECT_EQ(counter.ends, 0);
    Pass(1);
    EXPECT_EQ(counter.ends, 1);
    EXPECT_FALSE(m_picture.IsAnimating());
    EXPECT_EQ(m_sound.calls.back(), "stop");
    Pass(1000);
    EXPECT_EQ(counter.ends, 1) << "played once";
}

// The blue frame covers the red pixel at (0, 0) and asks for disposal 3. The third frame is drawn
// at (1, 0), beside it, so red can only come back because the blue frame was undone.
TEST_F(PictureExTest, DisposalThreeRestoresThePictureBeforeTheFrame) {
    ASSERT_TRUE(LoadGif(MakeTestGif(2, 1, {{0, 0, 0, 0, 1}, {0, 0, 1, 0, 3}, {1, 0, 1, 0, 1}})));
    m_picture.Draw();
    Pass(100);
    EXPECT_EQ(m_picture.GetSurface().GetPixel(0, 0), kBlue);
    Pass(100);
    EXPECT_EQ(m_picture.GetSurface().GetPixel(0, 0), kRed);
}

// Only an end reached by playing is announced. Whoever calls Stop gets no OnPictureEnd and must
// not wait for one.
TEST_F(PictureExTest, StopEndsTheAnimationAtOnceWithoutTellingTheObservers) {
    ASSERT_TRUE(LoadGif(MakeTestGif(4, 3, {{0, 0, 0, 0, 1}, {1, 1, 1, 0, 1}})));
    SEndCounter counter;
    m_picture.AddNotify(&counter);
    m_picture.Draw();
    m_picture.Stop();
    EXPECT_FALSE(m_picture.IsAnimating());
    Pass(1000);
    EXPECT_EQ(m_picture.GetCurrentFrame(), 0u);
    EXPECT_EQ(counter.ends, 0);
}

// A still follows the same limit as a frame: delays 0 and 4 do not count as its own and give
// kStillShowMs, while 250 gives 250 * 10 = 2500 ms.
TEST_F(PictureExTest, AOneFrameGifIsAStillPictureThatPlaysItsSoundAndEndsAfterItsTime) {
    // Without a delay of its own it stays as long as a short animation plays; a delay of its own
    // counts as a frame's does.
    const struct {
        WORD delay;
        DWORD ms;
    } cases[] = {{0, CPictureEx::kStillShowMs}, {4, CPictureEx::kStillShowMs}, {250, 2500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delay);
        // The recorder serves all rounds, so the earlier calls must go before this round's single
        // "play" can be counted.
        m_sound.calls.clear();
        ASSERT_TRUE(LoadGif(MakeTestGif(3, 2, {{1, 1, 1, c.delay, 1}})));
        // A frame count of 0 marks a still: its one frame is not kept as an animation, though the
        // picture is loaded and drawn.
        EXPECT_EQ(m_picture.GetFrameCount(), 0u);
        SEndCounter counter;
        m_picture.AddNotify(&counter);
        ASSERT_TRUE(m_picture.Draw());
        EXPECT_EQ(m_picture.GetSurface().GetPixel(1, 1), kBlue) << "the picture is shown";
        ASSERT_EQ(m_sound.calls.size(), 1u);
        EXPECT_EQ(m_sound.calls[0], "play " + home.Path() + "/splash.wav");
        Pass(c.ms - 1);
        EXPECT_EQ(counter.ends, 0);
        Pass(1);
        EXPECT_EQ(counter.ends, 1) << "a still picture ends by itself";
        EXPECT_EQ(m_sound.calls.back(), "stop");
        Pass(10000);
        EXPECT_EQ(counter.ends, 1);
    }
}

TEST_F(PictureExTest, DataThatIsNoPictureDoesNotLoad) {
    const std::string junk = "this is not a picture";
    EXPECT_FALSE(m_picture.LoadFromMemory(reinterpret_cast<const BYTE*>(junk.data()), junk.size()));
    EXPECT_FALSE(m_picture.IsLoaded());
    EXPECT_FALSE(m_picture.Draw());
    EXPECT_FALSE(m_picture.Load(home.Path() + "/missing.gif"));
}

// The dialog is given the path "hgporo" in the home folder, while the splash files lie beside that
// name, so it uses only the folder part and adds its own file names.
class SplashDialogTest : public CShellTest {
protected:
    void WriteGif(const std::string& gif) const { WriteBytes(home.Path() + "/splash.gif", gif); }
    // Four bytes are enough: the file has to exist, but the recorder never opens it.
    void WriteWave() const { WriteBytes(home.Path() + "/splash.wav", "RIFF"); }
    CFileSpec Folder() const { return SpecOf(home.Path() + "/hgporo"); }
    // Messages are pumped after the timers, so that anything a timer posts is handled before a
    // test looks at the dialog.
    void Pass(DWORD ms) {
        m_clock.Advance(ms);
        NPlatform::RunDueTimers();
        NPlatform::PumpMessages();
    }
    // Whether the splash has ended as it first shows, after first ms and 100 ms later.
    std::vector<bool> EndedAtStartAndAfter(DWORD first) {
        std::vector<bool> ended;
        // Must be set before DoModal, which runs it in the place of a user while the dialog is
        // open.
        runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
            NPlatform::PumpMessages();
            ended.push_back(dialog.HasEnded());
            Pass(first);
            ended.push_back(dialog.HasEnded());
            Pass(100);
            ended.push_back(dialog.HasEnded());
            return IDOK;
        });
        CPictureExDlg dialog(nullptr, Folder());
        dialog.DoModal();
        return ended;
    }
    void ExpectItsSoundPlayed() const {
        ASSERT_FALSE(m_sound.calls.empty());
        EXPECT_EQ(m_sound.calls.front(), "play " + home.Path() + "/splash.wav");
    }

    NPlatform::CFakeClock m_clock;
    NPlatform::CScopedClock m_scopedClock{m_clock};
    CWaveRecorder m_sound;
};

TEST_F(SplashDialogTest, AMissingFileClosesTheSplashAtOnce) {
    const std::string gif = MakeTestGif(4, 3, {{0, 0, 0, 0, 1}, {1, 1, 1, 0, 1}});
    // 0 leaves both files out, 1 writes only the picture and 2 only the sound; either one alone is
    // not enough.
    for (const int present : {0, 1, 2}) {
        SCOPED_TRACE(present);
        // A new folder for each round, so that the picture written in round 1 is not there in
        // round 2.
        CTempHome folder;
        if (present == 1)
            WriteBytes(folder.Path() + "/splash.gif", gif);
        if (present == 2)
            WriteBytes(folder.Path() + "/splash.wav", "RIFF");
        bool ended = false;
        runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
            NPlatform::PumpMessages();
            ended = dialog.HasEnded();
            return IDOK;
        });
        CPictureExDlg dialog(nullptr, SpecOf(folder.Path() + "/hgporo"));
        dialog.DoModal();
        EXPECT_TRUE(ended);
        // A "stop" is allowed here; rfind from position 0 matches only at the start of the call,
        // so just the "play" entries fail.
        for (const std::string& call : m_sound.calls)
            EXPECT_EQ(call.rfind("play", 0), std::string::npos) << "nothing plays";
    }
}

TEST_F(SplashDialogTest, TheSplashClosesAfterTheLastFrame) {
    // Both frames stay 100 ms, the first by the short-delay rule and the second by its delay of
    // 10. The splash is therefore still open at 100 ms and has ended at 200 ms.
    WriteGif(MakeTestGif(4, 3, {{0, 0, 0, 0, 1}, {1, 1, 1, 10, 1}}));
    WriteWave();
    EXPECT_EQ(EndedAtStartAndAfter(100), (std::vector<bool>{false, false, true}));
    ExpectItsSoundPlayed();
}

TEST_F(SplashDialogTest, AStillSplashClosesByItselfWithItsSound) {
    WriteGif(MakeTestGif(4, 3, {{0, 0, 0, 0, 1}}));
    WriteWave();
    EXPECT_EQ(EndedAtStartAndAfter(CPictureEx::kStillShowMs - 100), (std::vector<bool>{false, false, true}))
        << "no click is needed";
    ExpectItsSoundPlayed();
}

// Both files exist, so it is the failed load, not a missing file, that has to close the dialog.
TEST_F(SplashDialogTest, ASplashFileThatIsNoPictureClosesAtOnce) {
    WriteGif("this is not a picture");
    WriteWave();
    bool ended = false;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        NPlatform::PumpMessages();
        ended = dialog.HasEnded();
        return IDOK;
    });
    CPictureExDlg dialog(nullptr, Folder());
    dialog.DoModal();
    EXPECT_TRUE(ended);
}

TEST_F(SplashDialogTest, AClickClosesTheSplashDuringTheAnimation) {
    // At 40 by 30 the picture contains the point (5, 5) that is clicked; the 4 by 3 used elsewhere
    // would not.
    WriteGif(MakeTestGif(40, 30, {{0, 0, 0, 0, 1}, {1, 1, 1, 10, 1}}));
    WriteWave();
    bool animating = false;
    bool ended = false;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        auto& splash = static_cast<CPictureExDlg&>(dialog);
        animating = splash.GetPicture().IsAnimating();
        NPlatform::ActivateForTest(&dialog);
        NPlatform::SimulateClickAt(&dialog, POINT{5, 5});
        // The clock is not moved in this test, so the end can only come from the click.
        NPlatform::PumpMessages();
        ended = dialog.HasEnded();
        return IDOK;
    });
    CPictureExDlg dialog(nullptr, Folder());
    dialog.DoModal();
    EXPECT_TRUE(animating);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(dialog.GetPicture().IsAnimating()) << "the dialog's end stops the picture";
}

} // namespace
