/*
 * Loads a picture from a file or from memory and plays it once in a child window, with its sound.
 * LoadFromMemory drops the old picture, tells GIF data from other kinds and ends in PrepareDC,
 * which makes the off-screen surface and sets m_prepared; Draw refuses to run without it. Draw
 * starts the sound and the first wait, and from then on WM_TIMER drives OnFrameTimer, which clears
 * away one frame and shows the next. EndAnimation closes both the animated and the still route by
 * telling the observers.
 */
#include "app/shell/PictureEx.h"

#include "platform/runtime/RegularFile.h"
#include "platform/runtime/WaveSound.h"
#include "platform/window/GdiObjects.h"

#include <istream>
#include <iterator>
#include <memory>

namespace {

constexpr BYTE kDisposeBackground = 2;
constexpr BYTE kDisposePrevious = 3;
// The system brush the surface starts with: the value 5 (COLOR_MENU + 1) names COLOR_WINDOW.
constexpr int kSurfaceColour = COLOR_WINDOW;

} // namespace

CPictureEx::CPictureEx() {
    m_pictureSpec.SetName(CStr(u"splash"));
}

// The timer is stopped while the window still exists, and the window goes while the members are
// alive, because DestroyWindow sends WM_DESTROY back into WindowProc. Observers are not told.
CPictureEx::~CPictureEx() {
    NPlatform::StopWaveFile();
    UnLoad();
    if (GetSafeHwnd())
        DestroyWindow();
}

CFileSpec CPictureEx::GetImageFile() const {
    CFileSpec spec = m_pictureSpec;
    spec.SetExtension(CStr(u"gif"));
    return spec;
}

CFileSpec CPictureEx::GetSoundFile() const {
    CFileSpec spec = m_pictureSpec;
    spec.SetExtension(CStr(u"wav"));
    return spec;
}

// A delay of 4 gives 100 ms but 5 gives 50 ms: only delays above the limit are converted, at 10 ms
// per hundredth.
UINT CPictureEx::FrameWaitMs(WORD delay) {
    return delay > kShortestDelay ? static_cast<UINT>(delay) * 10u : kShortDelayWaitMs;
}

UINT CPictureEx::StillWaitMs(WORD delay) {
    return delay > kShortestDelay ? static_cast<UINT>(delay) * 10u : kStillShowMs;
}

bool CPictureEx::Load(const std::string& path) {
    int openError = 0;
    const std::unique_ptr<std::iostream> in = NPlatform::OpenRegularFile(path, false, openError);
    if (!in)
        return false;
    const std::vector<BYTE> data((std::istreambuf_iterator<char>(*in)), std::istreambuf_iterator<char>());
    if (in->bad())
        return false;
    return LoadFromMemory(data.data(), data.size());
}

// UnLoad comes first, so after a failed load Draw has nothing to show: m_prepared stays false
// until PrepareDC has made the surface.
bool CPictureEx::LoadFromMemory(const BYTE* data, std::size_t size) {
    UnLoad();
    if (IsGifData(data, size))
        return LoadGif(data, size);
    if (!m_picture.LoadData(data, size))
        return false;
    return PrepareDC(m_picture.Width(), m_picture.Height());
}

bool CPictureEx::LoadGif(const BYTE* data, std::size_t size) {
    SGifInfo info;
    if (!ParseGif(data, size, info))
        return false;
    m_isGif = true;
    m_width = info.width;
    m_height = info.height;
    if (info.hasBackground)
        m_background = info.background;
    // A one-frame GIF is read whole into m_picture and m_frames stays empty, which sends Draw and
    // OnFrameTimer down the still route.
    if (info.frames.size() == 1) {
        if (!m_picture.LoadData(data, size))
            return false;
        m_stillDelay = info.frames.front().delay;
    } else {
        for (const SGifFrameData& frameData : info.frames) {
            SGifFrame frame;
            // A frame the reader refuses is left out; the others still play.
            if (!frame.picture.LoadData(frameData.file.data(), frameData.file.size()))
                continue;
            frame.width = frameData.width;
            frame.height = frameData.height;
            frame.left = frameData.left;
            frame.top = frameData.top;
            frame.delay = frameData.delay;
            frame.disposal = frameData.disposal;
            m_frames.push_back(std::move(frame));
        }
        if (m_frames.empty())
            return false;
    }
    return PrepareDC(m_width, m_height);
}

bool CPictureEx::PrepareDC(int width, int height) {
    if (width <= 0 || height <= 0)
        return false;
    m_width = width;
    m_height = height;
    if (GetSafeHwnd())
        SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    if (!m_surface.Create(width, height, GetSysColor(kSurfaceColour)))
        return false;
    m_background = GetSysColor(COLOR_BTNFACE);
    m_prepared = true;
    return true;
}

bool CPictureEx::Draw() {
    if (!m_prepared)
        return false;
    // After a full run m_currentFrame equals the frame count, so the next Draw begins at 0; after
    // Stop it still names the frame that was showing.
    if (m_frames.size() > 1) {
        Stop();
        m_animating = true;
        NPlatform::PlayWaveFile(GetSoundFile().GetLocalPath());
        // Started again after a stop: the frame it stopped on is cleared away and shown anew.
        if (m_currentFrame < m_frames.size())
            DisposeFrame();
        else
            m_currentFrame = 0;
        ShowFrame();
        return true;
    }
    Stop();
    m_animating = true;
    NPlatform::PlayWaveFile(GetSoundFile().GetLocalPath());
    m_surface.DrawImage(m_picture, 0, 0, m_width, m_height);
    Invalidate(FALSE);
    if (GetSafeHwnd())
        SetTimer(kFrameTimer, StillWaitMs(m_stillDelay));
    return true;
}

void CPictureEx::ShowFrame() {
    const SGifFrame& frame = m_frames[m_currentFrame];
    // The area must be saved before the frame is drawn over it, for DisposeFrame to put back.
    if (frame.disposal == kDisposePrevious && m_saved.Create(frame.width, frame.height))
        m_saved.CopyFrom(m_surface, frame.left, frame.top, frame.width, frame.height, 0, 0);
    m_surface.DrawImage(frame.picture, frame.left, frame.top, frame.width, frame.height);
    Invalidate(FALSE);
    if (GetSafeHwnd())
        SetTimer(kFrameTimer, FrameWaitMs(frame.delay));
}

void CPictureEx::DisposeFrame() {
    const SGifFrame& frame = m_frames[m_currentFrame];
    if (frame.disposal == kDisposeBackground) {
        m_surface.Fill(RECT{frame.left, frame.top, frame.left + frame.width, frame.top + frame.height},
                       m_background);
    } else if (frame.disposal == kDisposePrevious && !m_saved.IsNull()) {
        m_surface.CopyFrom(m_saved, 0, 0, frame.width, frame.height, frame.left, frame.top);
        m_saved.Destroy();
    }
}

// A window timer repeats, so it is killed first and ShowFrame sets it anew with the next frame's
// own delay. With three frames the ticks move m_currentFrame from 0 to 1, 1 to 2 and 2 to 3, and
// the third ends the animation.
void CPictureEx::OnFrameTimer() {
    KillTimer(kFrameTimer);
    if (m_animating && m_frames.size() <= 1)
        return EndAnimation();
    // A timer message already queued can still arrive after KillTimer; once Stop has cleared
    // m_animating it is ignored.
    if (!m_animating || m_currentFrame >= m_frames.size())
        return;
    DisposeFrame();
    ++m_currentFrame;
    if (m_currentFrame < m_frames.size()) {
        ShowFrame();
        return;
    }
    EndAnimation();
}

// The observers come last, so an OnPictureEnd that reads IsAnimating or calls Draw again meets a
// finished animation.
void CPictureEx::EndAnimation() {
    m_animating = false;
    NPlatform::StopWaveFile();
    NotifyAll();
}

// Keeps m_currentFrame for a later Draw and tells no observer; the sound is left to EndAnimation
// and the destructor.
void CPictureEx::Stop() {
    if (GetSafeHwnd())
        KillTimer(kFrameTimer);
    m_animating = false;
}

void CPictureEx::UnLoad() {
    Stop();
    m_picture.Clear();
    m_frames.clear();
    m_surface.Destroy();
    m_saved.Destroy();
    m_width = 0;
    m_height = 0;
    m_currentFrame = 0;
    m_stillDelay = 0;
    m_isGif = false;
    m_prepared = false;
    m_background = RGB(255, 255, 255);
}

void CPictureEx::AddNotify(CNotify* notify) {
    if (notify)
        m_notify.push_back(notify);
}

void CPictureEx::NotifyAll() {
    // The list is emptied before the first call, so an observer may call AddNotify from
    // OnPictureEnd without disturbing this loop. The pointers are not owned and must stay valid
    // until they are told.
    const std::vector<CNotify*> observers = std::move(m_notify);
    m_notify.clear();
    for (CNotify* observer : observers)
        observer->OnPictureEnd();
}

LRESULT CPictureEx::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT:
        NPlatform::PaintSurface(this, m_surface, 0, 0);
        return 0;
    case WM_TIMER:
        if (wParam == kFrameTimer) {
            OnFrameTimer();
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
        // The picture is part of its dialog: a click on it is a click on the dialog.
        if (CWnd* parent = GetParent())
            return parent->SendMessage(msg, wParam, lParam);
        break;
    case WM_DESTROY:
        Stop();
        break;
    default:
        break;
    }
    return CWnd::WindowProc(msg, wParam, lParam);
}
