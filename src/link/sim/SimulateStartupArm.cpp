#include "link/sim/SimulateStartupArm.h"

#include "link/Crc16.h"
#include "link/RecordBytes.h"

#include <algorithm>
#include <cstring>

using NRecordBytes::Load;
using NRecordBytes::Store;

namespace {

enum : BYTE {
    kToLoader = 0,
    kLoaderStarted = 1,
    kToApplication = 2,
    kApplicationStarted = 3,
    kIdentify = 4,
    kFileStart = 6,
    kChunkRequest = 7,
    kChunk = 8,
    kFileDone = 9,
    kNetworkSettings = 10,
    kProceed = 11,
    kShortIdent = 14,
    kSessionReady = 15,
    kBoardIdent = 16,
    kStartTime = 17,
    kSessionId = 18,
};

constexpr const char* kBootText = "Demo Boot Block";
constexpr const char* kApplicationText = "Demo Application";
constexpr const char* kBoardText = "mmddyy000/00000/00";
constexpr UINT kSessionReadySize = 4;

} // namespace

CSimulateStartupArm::CSimulateStartupArm(CCommDataLink* link, int mode)
    : CSimTransport(link, 0, false), m_mode(mode) {
    Store<DWORD>(m_ident.data() + kModeOffset, 1);
    WriteText(kBootTextOffset, kBootText);
    WriteText(kApplicationTextOffset, kApplicationText);
    WriteText(kBoardTextOffset, kBoardText);
}

CSimulateStartupArm::~CSimulateStartupArm() = default;

void CSimulateStartupArm::WriteText(UINT offset, const char* text) {
    std::memcpy(m_ident.data() + offset, text, std::strlen(text) + 1);
}

WORD CSimulateStartupArm::GetRunningCrc() const {
    return static_cast<WORD>(Load<DWORD>(m_ident.data() + kCrcOffset));
}

BYTE* CSimulateStartupArm::GetReceiveBuffer(BYTE id, UINT length) {
    switch (id) {
    case kFileStart:
        return CheckReceiveLength(id, length, m_fileStart.size()) ? m_fileStart.data() : nullptr;
    case kChunk:
        return ReceiveInto(m_chunkData, id, length, kMaxChunk);
    case kNetworkSettings:
        return CheckReceiveLength(id, length, m_addresses.size()) ? m_addresses.data() : nullptr;
    case kStartTime:
        return CheckReceiveLength(id, length, m_session.size()) ? m_session.data() : nullptr;
    default:
        return nullptr;
    }
}

void CSimulateStartupArm::OnMessage(BYTE id, BYTE* buffer, UINT length) {
    switch (id) {
    case kToLoader:
        Store<DWORD>(m_ident.data() + kApplicationOffset, 0);
        SendMessage(kLoaderStarted, nullptr, 0);
        return;
    case kToApplication:
        Store<DWORD>(m_ident.data() + kApplicationOffset, 1);
        SendMessage(kApplicationStarted, nullptr, 0);
        return;
    case kIdentify:
        Identify();
        return;
    case kFileStart:
        StartFile(buffer, length);
        return;
    case kChunk:
        TakeChunk(buffer, length);
        return;
    case kProceed:
        SendCopy(kSessionReady, std::vector<BYTE>(kSessionReadySize, 0));
        return;
    case kStartTime:
        if (buffer && length == m_session.size())
            SendCopy(kSessionId, m_session.data(), length);
        return;
    default:
        return;
    }
}

void CSimulateStartupArm::Identify() {
    if (m_mode == 0)
        SendCopy(kShortIdent, m_ident.data(), kShortIdentSize);
    else if (m_mode == 1)
        SendCopy(kBoardIdent, m_ident.data(), kIdentSize);
}

void CSimulateStartupArm::StartFile(const BYTE* body, UINT length) {
    if (!body || length < m_fileStart.size())
        return;
    m_fileSize = Load<DWORD>(body + 1);
    m_position = 0;
    m_chunk = std::min<DWORD>(kMaxChunk, m_fileSize);
    Store<DWORD>(m_ident.data() + kCrcOffset, 0);
    RequestChunk();
}

void CSimulateStartupArm::TakeChunk(const BYTE* data, UINT length) {
    if (!data && length != 0)
        return;
    const WORD crc = NCrc16::Update(GetRunningCrc(), data, length);
    Store<DWORD>(m_ident.data() + kCrcOffset, crc);
    if (m_position + m_chunk >= m_fileSize) {
        WriteText(kApplicationTextOffset, kApplicationText);
        SendCopy(kFileDone, std::vector<BYTE>(1, 0));
        return;
    }
    m_position += m_chunk;
    m_chunk = std::min<DWORD>(kMaxChunk, m_fileSize - m_position);
    RequestChunk();
}

void CSimulateStartupArm::RequestChunk() {
    std::vector<BYTE> body(8);
    Store<DWORD>(body.data(), m_position);
    Store<DWORD>(body.data() + 4, m_chunk);
    SendCopy(kChunkRequest, std::move(body));
}
