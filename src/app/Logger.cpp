/*
 * Logs each message, then passes it to the sink, and keeps plain boxes from piling up. Post queues
 * messages while there is no sink; later it writes the line first and then shows the message,
 * holding back a plain one if a box is open. ShowModal shows the held ones when the outermost box
 * closes. Two depth counters carry this: m_showDepth counts every running call of the sink's Show,
 * m_modalDepth only the boxes.
 */
#include "app/Logger.h"

#include "core/runtime/DateTime.h"
#include "core/storage/IniFile.h"

#include <algorithm>
#include <boost/format.hpp>

namespace {

constexpr UINT kIdsLogOpenFailed = 1565;

// Kinds 0 to 2 show nothing or a window of their own; everything else is a box that waits.
bool IsBox(int kind) {
    return kind != UMK_LOG && kind != UMK_STATUS_ONCE && kind != UMK_STATUS;
}

bool IsQuestion(int kind) {
    return kind == UMK_YES_NO || kind == UMK_YES_NO_CANCEL || kind == UMK_OK_CANCEL;
}

// A counter that drops back when the scope ends, also by an exception.
class CDepth {
public:
    explicit CDepth(int& depth) : m_depth(depth) { ++m_depth; }
    ~CDepth() { --m_depth; }
    CDepth(const CDepth&) = delete;
    CDepth& operator=(const CDepth&) = delete;

private:
    int& m_depth;
};

} // namespace

CLogger::~CLogger() {
    IUserMessageService* current = InstallUserMessageService(nullptr);
    // Uninstalling hands back the installed service; if that was another one, it is put back.
    if (current != this)
        InstallUserMessageService(current);
}

int CLogger::Post(const CStr& text, int kind, HWND parent, DWORD flag) {
    if (!m_sink) {
        // Only text and kind are kept; the parent window and the flag are lost for a queued
        // message.
        m_queue.push_back({text, kind});
        return UnshownAnswer(kind);
    }
    // Logged before it is shown, so the line is written even while the box still waits for an
    // answer.
    WriteLine(text);
    if (!IsBox(kind)) {
        CDepth showing(m_showDepth);
        return m_sink->Show(text, kind, parent, flag);
    }
    // A plain message waits for the open box; its window may be gone by then, so it goes over the
    // main window. A question cannot wait, as its caller needs the answer now.
    if (m_modalDepth > 0 && !IsQuestion(kind)) {
        m_waiting.push_back({text, kind, flag});
        return 0;
    }
    return ShowModal(text, kind, parent, flag);
}

int CLogger::ShowModal(const CStr& text, int kind, HWND parent, DWORD flag) {
    // The inner block ends both counters before they are tested below; inside it neither could be
    // zero.
    int answer = 0;
    {
        CDepth showing(m_showDepth);
        CDepth modal(m_modalDepth);
        answer = m_sink->Show(text, kind, parent, flag);
    }
    // A replaced sink may still be running its Show further up the stack, so it is freed only when
    // no such call is left.
    if (m_showDepth == 0)
        m_retiredSinks.clear();
    if (m_modalDepth == 0)
        ShowWaitingMessages();
    return answer;
}

void CLogger::ShowWaitingMessages() {
    // ShowModal calls back here after each box; the flag leaves the rest to the loop already
    // running instead of nesting deeper.
    if (m_showingWaiting)
        return;
    m_showingWaiting = true;
    while (!m_waiting.empty() && m_sink) {
        // Copied and removed before it is shown, because messages arriving during the box are
        // added to the same queue.
        const SWaiting next = m_waiting.front();
        m_waiting.pop_front();
        ShowModal(next.text, next.kind, nullptr, next.flag);
    }
    m_showingWaiting = false;
}

bool CLogger::SetSink(std::unique_ptr<CLogUIInterface> sink) {
    // The old sink is still executing Show, so destroying it now would pull the object from under
    // that call.
    if (m_sink && m_showDepth > 0)
        m_retiredSinks.push_back(std::move(m_sink));
    m_sink = std::move(sink);
    const int status = OpenLogFile();
    if (m_file.IsOpen()) {
        ReplayQueue();
        return true;
    }
    Post(CStr(FormatFromResource(kIdsLogOpenFailed) % status), UMK_OK);
    return false;
}

void CLogger::ReplayQueue() {
    std::vector<SQueued> queued;
    queued.swap(m_queue);
    // Kinds above UMK_OK are only logged: their callers already got an answer from Post when the
    // message was queued.
    for (const SQueued& message : queued)
        Post(message.text, message.kind > UMK_OK ? UMK_LOG : message.kind);
}

int CLogger::OpenLogFile() {
    m_file.Close();
    // Without a sink the result is 0 although the file is closed, so SetSink asks IsOpen rather
    // than trusting the status.
    if (!m_sink)
        return 0;
    return m_file.Open(m_sink->GetLogFile(), GetLogSizeLimit());
}

DWORD CLogger::GetLogSizeLimit() const {
    // Needs a sink; the callers test m_sink first.
    return std::clamp(m_sink->GetLogSizeLimit(), kMinLogSize, kMaxLogSize);
}

void CLogger::WriteLine(const CStr& text) {
    if (text.IsEmpty())
        return;
    CStr line(CDateTime().FormatDateTime(), CStr(u"  "));
    line += text;
    if (m_sink)
        m_sink->AddHistoryLine(line);
    if (!m_file.IsOpen())
        return;
    // Reopening is what trims the file. With a limit of 409,600 bytes this happens from 459,600
    // bytes on, before the new line is written.
    if (m_sink && m_file.GetSize() >= std::uint64_t{GetLogSizeLimit()} + CLogFile::kSlack)
        OpenLogFile();
    m_file.WriteLine(line);
}

int CLogger::Show(int kind, const CStr& text, HWND parent, DWORD flags) {
    return Post(text, kind, parent, flags);
}

bool CLogger::UpdateMessageText(const CStr& oldText, const CStr& newText) {
    return m_sink && m_sink->UpdateMessageText(oldText, newText);
}

void CLogger::ShowLogWindow(bool show) {
    if (m_sink)
        m_sink->ShowLogWindow(show);
}

CLogger& ProgramLogger() {
    static CLogger* logger = [] {
        // Never destroyed: messages may still be posted while the process ends.
        auto* made = new CLogger;
        InstallUserMessageService(made);
        return made;
    }();
    return *logger;
}

bool SetLogUISink(std::unique_ptr<CLogUIInterface> sink) {
    return ProgramLogger().SetSink(std::move(sink));
}

DWORD ReadLogSizeLimit(const CIniFile& ini) {
    CStr text;
    ini.GetString(INI_PUBLIC, CStr(u"LogSize"), text, 32, CStr());
    text.Trim();
    const std::u16string& value = text.Value();
    if (value.empty() ||
        !std::all_of(value.begin(), value.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }))
        return CLogger::kMinLogSize;
    constexpr std::uint64_t kMaxKiB = CLogger::kMaxLogSize / 1024;
    std::uint64_t kib = 0;
    // Capping at one above the maximum on every digit keeps a long number from overflowing while
    // still marking it too large. "500" runs 5, 50, 500 and gives 512,000 bytes; "99999999" stops
    // at 1,048,577 and is clamped to 1,048,576 KiB.
    for (const char16_t digit : value)
        kib = std::min<std::uint64_t>(kib * 10 + static_cast<std::uint64_t>(digit - u'0'), kMaxKiB + 1);
    return static_cast<DWORD>(std::clamp<std::uint64_t>(kib, 400, kMaxKiB) * 1024);
}
