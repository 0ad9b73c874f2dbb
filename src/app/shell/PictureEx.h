#pragma once
// A child window that shows a picture: a still picture of any kind the layer reads, or an
// animated GIF played once, frame by frame, with its sound. A still picture plays its sound too
// and ends by itself, after its own delay when its GIF gives one, else after kStillShowMs. Frames are drawn
// into an off-screen surface that the window copies when it paints. The frames advance on a window timer of
// the user-interface thread, so nothing else touches the surface; Stop ends the animation at once.
#include "app/shell/GifFrames.h"
#include "core/storage/FileSpec.h"
#include "platform/window/PictureSurface.h"
#include "platform/window/Wnd.h"

#include <string>
#include <vector>

class CPictureEx : public CWnd {
public:
    // Told once when the animation has shown its last frame (or someone ends it early).
    class CNotify {
    public:
        virtual ~CNotify() = default;
        virtual void OnPictureEnd() = 0;
    };

    struct SGifFrame {
        NPlatform::CPictureImage picture;
        int width = 0;
        int height = 0;
        int left = 0;
        int top = 0;
        WORD delay = 0;
        BYTE disposal = 0;
    };

    static constexpr UINT_PTR kFrameTimer = 1;
    // A frame whose delay is this or less (in hundredths of a second) stays this long instead.
    static constexpr WORD kShortestDelay = 4;
    static constexpr UINT kShortDelayWaitMs = 100;
    // How long a still picture without a delay of its own stays: about as long as a short
    // animated splash plays, so that the start goes on without a click.
    static constexpr UINT kStillShowMs = 3000;

    CPictureEx();
    ~CPictureEx() override;

    // The folder and name of the picture and its sound ("splash.gif", "splash.wav").
    void SetPictureSpec(const CFileSpec& spec) { m_pictureSpec = spec; }
    CFileSpec GetImageFile() const;
    CFileSpec GetSoundFile() const;

    // Reads the whole file (others may go on reading it) and loads it; false when it cannot be
    // read or is no picture.
    bool Load(const std::string& path);
    bool LoadFromMemory(const BYTE* data, std::size_t size);
    // Shows the picture with its sound: an animation with more than one frame starts playing, a
    // still picture is drawn and stays for its time. False without a loaded picture.
    bool Draw();
    // Ends the animation where it is (it can be started again with Draw).
    void Stop();
    void UnLoad();
    void AddNotify(CNotify* notify);
    // Tells every observer once, then forgets them.
    void NotifyAll();

    // How long a frame of that delay stays, in milliseconds.
    static UINT FrameWaitMs(WORD delay);
    // How long a still picture whose GIF gives that delay stays, in milliseconds.
    static UINT StillWaitMs(WORD delay);

    bool IsLoaded() const { return m_prepared; }
    bool IsAnimating() const { return m_animating; }
    std::size_t GetFrameCount() const { return m_frames.size(); }
    std::size_t GetCurrentFrame() const { return m_currentFrame; }
    CSize GetPictureSize() const { return CSize(m_width, m_height); }
    COLORREF GetBackground() const { return m_background; }
    const NPlatform::CPictureSurface& GetSurface() const { return m_surface; }

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    bool LoadGif(const BYTE* data, std::size_t size);
    bool PrepareDC(int width, int height);
    // Draws the current frame and waits its delay.
    void ShowFrame();
    void DisposeFrame();
    void OnFrameTimer();
    void EndAnimation();

    CFileSpec m_pictureSpec;
    int m_width = 0;
    int m_height = 0;
    COLORREF m_background = RGB(255, 255, 255);
    std::size_t m_currentFrame = 0;
    // The delay of a one-frame GIF (0 for other pictures).
    WORD m_stillDelay = 0;
    bool m_isGif = false;
    bool m_animating = false;
    bool m_prepared = false;
    NPlatform::CPictureSurface m_surface;
    // The area a frame disposed with 3 covers, as it was before the frame.
    NPlatform::CPictureSurface m_saved;
    NPlatform::CPictureImage m_picture;
    std::vector<SGifFrame> m_frames;
    std::vector<CNotify*> m_notify;
};
