/*
 * Runs the wire side of a unit's start-up dialogue. The transport asks GetReceiveBuffer for an
 * area by message id, fills it, then calls OnMessage, which checks the length and calls a hook of
 * the derived class. A mode request leaves a flag that survives the link's reset; OnLinkUp or the
 * wait timer later reads it to choose between StartDownload and OnApplicationStarted. A download
 * is driven by the unit: SendFileStart announces the file, chunk requests pull pieces from it, and
 * the file is closed before OnFileDone is called.
 */
#include "link/CommStartupFE.h"

#include "link/CommDataLink.h"
#include "link/RecordBytes.h"
#include "platform/runtime/RegularFile.h"
#include "platform/runtime/TextCodec.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <string_view>

using NRecordBytes::Load;
using NRecordBytes::Store;

namespace {

constexpr BYTE kOpenFailedStatus = 2;

} // namespace

// Passing false for autoConnect leaves the network stream created but unconnected;
// OnPhysicalConnected or a link reset connects it.
CCommStartupFE::CCommStartupFE(CCommDataLink* link, DWORD startTime)
    : CCommTransport(link, kChannel, false), CCommMonitor(link),
      m_wait(std::make_unique<CWaitSocketCom>(*this)), m_startTime(startTime) {}

CCommStartupFE::~CCommStartupFE() {
    // The timer goes first because its handler calls CheckSocket on this object.
    m_wait.reset();
    CloseFile();
}

// --- helpers -----------------------------------------------------------------------------------

CStr CCommStartupFE::BoundedText(const BYTE* field, UINT size) {
    const auto* begin = reinterpret_cast<const char*>(field);
    const char* end = std::find(begin, begin + size, '\0');
    return CStr(NPlatform::Cp1252ToUtf16(std::string_view(begin, static_cast<std::size_t>(end - begin))));
}

bool CCommStartupFE::ParseAddress(const CStr& text, BYTE* octets) {
    const std::u16string& value = text.Value();
    std::size_t at = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (at >= value.size() || value[at] != u'.')
                return false;
            ++at;
        }
        unsigned number = 0;
        std::size_t digits = 0;
        // Up to four digits are taken so that "1234" fails the digits > 3 test below; the cap also
        // keeps number at 9999 or less, so it cannot overflow.
        while (at < value.size() && value[at] >= u'0' && value[at] <= u'9' && digits < 4) {
            number = number * 10 + static_cast<unsigned>(value[at] - u'0');
            ++at;
            ++digits;
        }
        if (digits == 0 || digits > 3 || number > 255)
            return false;
        octets[part] = static_cast<BYTE>(number);
    }
    return at == value.size();
}

const BYTE* CCommStartupFE::GetBoardBlock(UINT index) const {
    if (index >= kBoardCount)
        return nullptr;
    // Block 1 starts at 89 + 128 = 217, and block 15 ends at 89 + 16 * 128 = 2137, exactly the
    // size of the long form.
    return m_long.data() + kLongBoardOffset + index * kBoardBlockSize;
}

bool CCommStartupFE::SendOwned(BYTE id, std::vector<BYTE> body) {
    if (body.empty())
        return SendMessage(id, nullptr, 0);
    // The transport keeps only the pointer, so the body must live until it is reported sent or
    // dropped. Each vector has its own heap object, so growth of m_outgoing moves no bytes. It is
    // stored before sending because SendMessage can call OnMessageDropped before it returns, which
    // already frees the body; kept must not be used after that call.
    m_outgoing.push_back(std::make_unique<std::vector<BYTE>>(std::move(body)));
    const std::vector<BYTE>& kept = *m_outgoing.back();
    return SendMessage(id, kept.data(), static_cast<UINT>(kept.size()));
}

void CCommStartupFE::OnMessageSent(BYTE /*id*/, const BYTE* data, UINT /*length*/) {
    if (!data)
        return;
    // Matched by address, not by id, since several chunks with the same id can be outstanding.
    std::erase_if(m_outgoing, [data](const auto& body) { return body->data() == data; });
}

void CCommStartupFE::OnMessageDropped(BYTE id, const BYTE* data, UINT length) {
    OnMessageSent(id, data, length);
}

// --- senders -----------------------------------------------------------------------------------

void CCommStartupFE::RequestLoaderMode() {
    m_loaderRequested = true;
    SendMessage(kToLoader, nullptr, 0);
}

void CCommStartupFE::RequestApplicationMode() {
    m_applicationRequested = true;
    SendMessage(kToApplication, nullptr, 0);
}

void CCommStartupFE::SendContinue() {
    SendMessage(kIdentify, nullptr, 0);
}

void CCommStartupFE::SendMessage11() {
    SendMessage(kProceed, nullptr, 0);
}

void CCommStartupFE::SendMessage13() {
    SendMessage(kReportAck, nullptr, 0);
}

void CCommStartupFE::SendStartTime() {
    std::vector<BYTE> body(4);
    Store<DWORD>(body.data(), m_startTime);
    SendOwned(kStartTime, std::move(body));
}

bool CCommStartupFE::SendNetworkSettings(const CStr& address1, const CStr& address2) {
    std::vector<BYTE> body(8);
    if (!ParseAddress(address1, body.data()) || !ParseAddress(address2, body.data() + 4))
        return false;
    return SendOwned(kNetworkSettings, std::move(body));
}

void CCommStartupFE::SendFileStart(const std::string& path, BYTE kind) {
    CloseFile();
    int openError = 0;
    m_file = NPlatform::OpenRegularFile(path, false, openError);
    if (!m_file) {
        OnFileDone(kind, kOpenFailedStatus);
        return;
    }
    m_file->seekg(0, std::ios::end);
    const std::streamoff size = m_file->tellg();
    m_file->seekg(0, std::ios::beg);
    // A failed tellg gives -1, and the announced length has to fit a 32-bit field.
    if (size < 0 || size > static_cast<std::streamoff>(0xFFFFFFFFu)) {
        CloseFile();
        OnFileDone(kind, kOpenFailedStatus);
        return;
    }
    // The transfer state is set before the announcement goes out, since TakeChunkRequest ignores
    // requests while no file is open.
    m_fileOpen = true;
    m_downloadKind = kind;
    m_fileLength = static_cast<DWORD>(size);
    std::vector<BYTE> body(5);
    body[0] = kind;
    Store<DWORD>(body.data() + 1, m_fileLength);
    SendOwned(kFileStart, std::move(body));
    OnFileStarted(path, kind, m_fileLength);
}

void CCommStartupFE::CloseFile() {
    m_file.reset();
    m_fileOpen = false;
}

// The unit decides the piece sizes, but only pieces inside the announced file are read: a request
// past its end is refused and ends the transfer.
void CCommStartupFE::TakeChunkRequest(const BYTE* body, UINT length) {
    if (!body || length != m_chunkRequest.size() || !m_fileOpen)
        return;
    const DWORD offset = Load<DWORD>(body);
    const DWORD count = Load<DWORD>(body + 4);
    // Subtracting avoids the wrap of a 32-bit sum: offset 16 with count 0xFFFFFFF8 would add up to
    // 8. With a 1000-byte file, offset 900 and count 200 are refused because only 100 bytes
    // remain.
    if (offset > m_fileLength || count > m_fileLength - offset) {
        CloseFile();
        OnFileDone(m_downloadKind, kBadChunkStatus);
        return;
    }
    std::vector<BYTE> piece(count);
    m_file->seekg(offset, std::ios::beg);
    if (count > 0)
        m_file->read(reinterpret_cast<char*>(piece.data()), count);
    // The length was measured at opening; if the file now yields less, the transfer ends with
    // status 2 instead of sending a partial piece.
    if (!*m_file || m_file->gcount() != static_cast<std::streamsize>(count)) {
        CloseFile();
        OnFileDone(m_downloadKind, kOpenFailedStatus);
        return;
    }
    SendOwned(kChunk, std::move(piece));
    OnChunkSent(offset, count);
}

// --- waiting for the link ----------------------------------------------------------------------

void CCommStartupFE::StartWaitForLink() {
    m_loaderRequested = false;
    m_applicationRequested = false;
    m_done = false;
    m_wait->Start(kWaitMs);
}

void CCommStartupFE::FinishWait() {
    m_done = true;
    m_wait->Stop();
    // The flag is copied and both are cleared before the hook runs, so a new request made inside
    // the hook is kept. If both modes were requested, the loader wins.
    const bool loader = m_loaderRequested;
    m_loaderRequested = false;
    m_applicationRequested = false;
    if (loader)
        StartDownload();
    else
        OnApplicationStarted();
}

void CCommStartupFE::OnLinkUp() {
    if (!m_loaderRequested && !m_applicationRequested) {
        m_done = true;
        m_wait->Stop();
        OnLinkReady();
        return;
    }
    CCommDataLink* link = CCommTransport::GetDataLink();
    if (link && link->IsStreamMode()) {
        FinishWait();
        return;
    }
    // The link is up for a requested mode but still uses frames: the stream gets kWaitMs to take
    // over, after which CheckSocket goes on without it.
    m_done = false;
    m_wait->Start(kWaitMs);
}

void CCommStartupFE::CheckSocket() {
    if (m_done)
        return;
    if (m_loaderRequested || m_applicationRequested) {
        FinishWait();
        return;
    }
    // No mode was requested and the link has not come up yet, so a reset is asked for, unless the
    // link already runs on streams.
    CCommDataLink* link = CCommTransport::GetDataLink();
    if (link && !link->IsStreamMode())
        link->SendResetRequest();
}

bool CCommStartupFE::OnLinkLost(DWORD expiryCount) {
    return OnPollFailure(expiryCount);
}

// --- receiving ---------------------------------------------------------------------------------

BYTE* CCommStartupFE::GetReceiveBuffer(BYTE id, UINT length) {
    auto take = [this, id, length](auto& area) -> BYTE* {
        // Only messages too long for the area are refused here; shorter ones pass, so OnMessage
        // tests the exact length. On null the transport skips the body, yet still calls OnMessage
        // with a null buffer.
        if (!CheckReceiveLength(id, length, static_cast<UINT>(area.size())))
            return nullptr;
        // Clearing keeps bytes of an earlier, longer message from showing behind a shorter one.
        std::fill(area.begin(), area.end(), BYTE{0});
        return area.data();
    };
    switch (id) {
    case kLongIdent:
        return take(m_long);
    case kShortIdent:
        return take(m_short);
    case kUnitReport:
        return take(m_report);
    case kSessionReady:
        return take(m_answer15);
    case kChunkRequest:
        return take(m_chunkRequest);
    case kFileDone:
        return take(m_fileStatus);
    case kBoardIdent:
        return take(m_board);
    case kSessionId:
        return take(m_session);
    default:
        return nullptr;
    }
}

void CCommStartupFE::OnMessage(BYTE id, BYTE* buffer, UINT length) {
    switch (id) {
    case kLoaderStarted:
    case kApplicationStarted:
        // The request flag stays set across this reset, so OnLinkUp knows which mode was asked
        // for.
        if (CCommDataLink* link = CCommTransport::GetDataLink())
            link->SendResetRequest();
        return;
    case kLongIdent:
        if (buffer && length == kLongIdentSize)
            OnIdentificationLong();
        return;
    case kShortIdent:
        if (buffer && length == kShortIdentSize)
            OnIdentification();
        return;
    case kBoardIdent:
        if (!buffer || length != kBoardIdentSize)
            return;
        // The body is the 84-byte short form followed by 16 blocks of 128 bytes, 2132 in all.
        // Splitting it into the two areas lets GetShortIdent and GetBoardBlock serve either form;
        // the first 89 bytes of m_long are left as they were.
        std::memcpy(m_short.data(), m_board.data(), kShortIdentSize);
        std::memcpy(m_long.data() + kLongBoardOffset, m_board.data() + kShortIdentSize,
                    kBoardCount * kBoardBlockSize);
        OnBoardIdentification();
        return;
    case kChunkRequest:
        TakeChunkRequest(buffer, length);
        return;
    case kFileDone:
        if (!buffer || length != 1)
            return;
        // Closing comes before the hook, so that a hook that starts the next file does not have it
        // closed again.
        CloseFile();
        OnFileDone(m_downloadKind, m_fileStatus[0]);
        return;
    case kUnitReport:
        if (buffer && length == kReportSize)
            OnUnitReport();
        return;
    case kSessionReady:
        OnSessionReady();
        return;
    case kSessionId:
        if (buffer && length == m_session.size())
            OnSessionID(Load<DWORD>(m_session.data()));
        return;
    default:
        return;
    }
}
