/*
 * Turns messages into boxes or message windows and feeds the error-log window. Show picks the form
 * by kind. AddHistoryLine sends lines to the log window when there is one and otherwise buffers
 * them until CreateLogFrame hands them over. The pointers to the frame and the message windows are
 * plain ones, so they hold only because those windows are taken out of here when they go.
 */
#include "app/LogUI.h"

#include "app/ErrorLogFrame.h"
#include "app/ErrorLogView.h"
#include "app/Logger.h"
#include "app/MessagePost.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/IniFile.h"
#include "platform/window/Wnd.h"

#include <algorithm>

namespace {

// Keeps the box above every other window.
constexpr UINT kTopmostBox = 0x00040000;

UINT BoxStyle(int kind) {
    switch (kind) {
    case UMK_YES_NO:
        return MB_YESNO | MB_ICONQUESTION;
    case UMK_YES_NO_CANCEL:
        return MB_YESNOCANCEL | MB_ICONQUESTION;
    case UMK_OK_CANCEL:
        return MB_OKCANCEL | MB_ICONQUESTION;
    case UMK_INFO:
        return MB_OK | MB_ICONINFORMATION;
    default:
        return MB_OK | MB_ICONWARNING;
    }
}

bool IsQuestion(int kind) {
    return kind == UMK_YES_NO || kind == UMK_YES_NO_CANCEL || kind == UMK_OK_CANCEL;
}

CWnd* LiveMainWindow() {
    // The window object can exist without a window handle; both are needed to show anything.
    CWnd* main = AfxGetMainWnd();
    return main && main->GetSafeHwnd() ? main : nullptr;
}

} // namespace

CLogUI::CLogUI(const CFileSpec& logFile, const CFileSpec& iniFile, const CStr& caption)
    : m_logFile(logFile), m_sizeLimit(ReadLogSizeLimit(CIniFile(iniFile))), m_caption(caption) {}

CLogUI::~CLogUI() {
    // The loop runs over a copy, so a change to m_posts while a window is being destroyed cannot
    // upset it.
    const std::vector<CMessagePost*> posts = m_posts;
    for (CMessagePost* post : posts) {
        post->ForgetOwner();
        post->DestroyWindow();
    }
    m_posts.clear();
    if (CErrorLogFrame* frame = m_logFrame) {
        // Both sides let go before the window is destroyed; otherwise the frame's destroy hook
        // would call back into this object during its destructor.
        m_logFrame = nullptr;
        frame->ForgetOwner();
        frame->DestroyWindow();
    }
}

void CLogUI::AddHistoryLine(const CStr& line) {
    if (m_logFrame) {
        if (CErrorLogView* view = m_logFrame->GetView())
            view->AddLine(line);
        // A line that comes while the frame has no view is dropped, not buffered.
        return;
    }
    m_lines.push_back(line);
    while (m_lines.size() > kHistoryLines)
        m_lines.pop_front();
}

void CLogUI::ShowLogWindow(bool show) {
    if (!CreateLogFrame())
        return;
    if (show)
        m_logFrame->ActivateFrame();
    else
        m_logFrame->ShowWindow(SW_HIDE);
}

bool CLogUI::CreateLogFrame() {
    if (m_logFrame)
        return true;
    if (!LiveMainWindow())
        return false;
    auto* frame = new CErrorLogFrame(*this);
    // A frame that fails destroys itself; the lines stay buffered for the next try.
    if (!frame->CreateLogWindow())
        return false;
    // The frame must be stored before the lines are replayed, or AddHistoryLine would put them
    // back into the buffer.
    m_logFrame = frame;
    frame->ShowWindow(SW_HIDE);
    std::deque<CStr> lines;
    // Emptying m_lines first leaves no second copy of the history once the window holds it.
    lines.swap(m_lines);
    for (const CStr& line : lines)
        AddHistoryLine(line);
    return true;
}

void CLogUI::OnLogFrameGone(CErrorLogFrame* frame) {
    // A frame that fails while being created can report here before it was stored; the comparison
    // then leaves m_logFrame alone.
    if (frame == m_logFrame)
        m_logFrame = nullptr;
}

int CLogUI::Show(const CStr& text, int kind, HWND parent, DWORD flag) {
    CWnd* main = LiveMainWindow();
    if (!main || kind == UMK_LOG)
        return 0;
    // Only UMK_STATUS_ONCE is held back by an equal text; UMK_STATUS opens another window each
    // time.
    if (kind == UMK_STATUS_ONCE && FindMessagePost(text))
        return 0;
    // A minimized main window is restored first, for message windows as well as boxes.
    if (main->IsIconic())
        main->ShowWindow(SW_SHOWNORMAL);
    if (kind == UMK_STATUS_ONCE || kind == UMK_STATUS) {
        CMessagePost::Open(*this, text, flag != 0 ? kNoticeForm : kStatusForm);
        return 0;
    }
    // A plain message over an open box would stack boxes for nothing; the service makes it wait.
    if (m_boxDepth > 0 && !IsQuestion(kind))
        return 0;
    return ShowBox(text, kind, parent ? parent : main->GetSafeHwnd());
}

int CLogUI::ShowBox(const CStr& text, int kind, HWND parent) {
    // MessageBox returns only after the operator answers, and Show can be entered again meanwhile;
    // the depth tells that inner call a box is open.
    ++m_boxDepth;
    const int answer =
        MessageBox(parent, text.Value().c_str(), m_caption.Value().c_str(), BoxStyle(kind) | kTopmostBox);
    --m_boxDepth;
    if (answer == IDCANCEL)
        return 2;
    return answer == IDNO ? 1 : 0;
}

bool CLogUI::UpdateMessageText(const CStr& oldText, const CStr& newText) {
    CMessagePost* post = FindMessagePost(oldText);
    if (!post)
        return false;
    // An unchanged text is not set again, but the window still counts as found.
    if (newText != oldText)
        post->SetText(newText);
    return true;
}

void CLogUI::AddMessagePost(CMessagePost* post) {
    // Null and windows already listed are ignored, so each window is listed once.
    if (post && std::find(m_posts.begin(), m_posts.end(), post) == m_posts.end())
        m_posts.push_back(post);
}

void CLogUI::RemoveMessagePost(CMessagePost* post) {
    std::erase(m_posts, post);
}

CMessagePost* CLogUI::FindMessagePost(const CStr& text) const {
    const auto found = std::find_if(m_posts.begin(), m_posts.end(),
                                    [&text](const CMessagePost* post) { return post->GetText() == text; });
    return found == m_posts.end() ? nullptr : *found;
}
