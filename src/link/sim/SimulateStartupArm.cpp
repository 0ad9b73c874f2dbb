/*
 * Plays the start-up dialogue of a simulated unit out of one identification block: the constructor
 * fills it, messages change it, and Identify sends it back. The starting checksum comes from the
 * state file or the installed image. In a download, StartFile resets the position and checksum and
 * asks for a first piece, then TakeChunk adds what arrived and asks for the next until the
 * announced size is reached. The block's checksum field doubles as the running CRC, so an identify
 * request during a download reports the value so far.
 */
#include "link/sim/SimulateStartupArm.h"

#include "link/CommStartupFE.h"
#include "link/Crc16.h"
#include "link/RecordBytes.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/RegularFile.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <istream>
#include <iterator>
#include <memory>
#include <string_view>

using NRecordBytes::Load;
using NRecordBytes::Store;

namespace {

// The simulated unit answers in the front end's message ids.
using StartupIds = CCommStartupFE;

constexpr const char* kBootText = "Demo Boot Block";
constexpr const char* kApplicationText = "Demo Application";
constexpr const char* kBoardText = "mmddyy000/00000/00";
constexpr UINT kSessionReadySize = 4;

// The state file: a tag, a format number and the checksum.
constexpr char kStateTag[4] = {'S', 'I', 'M', 'F'};
constexpr WORD kStateFormat = 1;
// 4 bytes of tag, 2 of format number at offset 4 and 2 of checksum at offset 6.
constexpr std::size_t kStateSize = 8;
// No firmware image comes near this; a larger file is not read into memory.
constexpr std::uintmax_t kMaxImageBytes = 64u << 20;

} // namespace

CSimulateStartupArm::CSimulateStartupArm(CCommDataLink* link, int mode, const SSimUnitSettings& settings)
    : CSimTransport(link, 0, false), m_mode(mode), m_stateFile(settings.stateFile) {
    // The block's mode field is 1 whatever m_mode holds; m_mode decides which reply Identify
    // sends.
    Store<DWORD>(m_ident.data() + kModeOffset, 1);
    WriteText(kBootTextOffset, kBootText);
    WriteText(kApplicationTextOffset, kApplicationText);
    WriteText(kBoardTextOffset, kBoardText);
    SetFirmware(StartFirmware(settings));
}

// A forced download needs firmware unlike the installed image. Otherwise the unit runs what it
// kept; a new unit runs the installed image and keeps that from now on. A unit with neither has
// only its loader.
std::optional<WORD> CSimulateStartupArm::StartFirmware(const SSimUnitSettings& settings) const {
    const std::optional<WORD> image = FileCrc(settings.firmwareImage);
    // The complement differs from the image's checksum in each bit, so the two cannot match:
    // 0x1234 becomes 0xEDCB, and a missing image gives 0xFFFF. Returning here leaves the state
    // file untouched.
    if (settings.forceDownload)
        return static_cast<WORD>(~image.value_or(0));
    if (m_stateFile.empty())
        return std::nullopt;
    if (const std::optional<WORD> kept = ReadState(m_stateFile))
        return kept;
    // The result of the write is not looked at: if it fails, the unit still runs the image now,
    // and the next start finds no kept checksum and comes here again.
    if (image)
        WriteState(m_stateFile, *image);
    return image;
}

// The application flag tells a checksum that happens to be 0 from no firmware, since both store 0
// in the checksum field.
void CSimulateStartupArm::SetFirmware(const std::optional<WORD>& crc) {
    Store<DWORD>(m_ident.data() + kApplicationOffset, crc ? 1 : 0);
    Store<DWORD>(m_ident.data() + kCrcOffset, crc.value_or(0));
}

std::optional<WORD> CSimulateStartupArm::FileCrc(const std::string& path) {
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // Checked before reading, because the whole file is held in memory for the checksum.
    if (error || size > kMaxImageBytes)
        return std::nullopt;
    int openError = 0;
    const std::unique_ptr<std::iostream> file = NPlatform::OpenRegularFile(path, false, openError);
    if (!file)
        return std::nullopt;
    const std::vector<char> bytes{std::istreambuf_iterator<char>(*file), {}};
    // A different count means the file changed size after file_size or was not read to its end; a
    // checksum over part of it would describe other firmware.
    if (bytes.size() != size)
        return std::nullopt;
    return NCrc16::Compute(bytes.data(), bytes.size());
}

std::optional<WORD> CSimulateStartupArm::ReadState(const std::string& path) {
    int openError = 0;
    const std::unique_ptr<std::iostream> file = NPlatform::OpenRegularFile(path, false, openError);
    if (!file)
        return std::nullopt;
    // One byte more than a valid file holds, so that a longer file shows: 9 bytes or more give a
    // count of 9 and are refused, as is a count below 8.
    std::array<char, kStateSize + 1> bytes{};
    file->read(bytes.data(), bytes.size());
    if (file->gcount() != static_cast<std::streamsize>(kStateSize))
        return std::nullopt;
    if (std::memcmp(bytes.data(), kStateTag, sizeof kStateTag) != 0 ||
        Load<WORD>(reinterpret_cast<const BYTE*>(bytes.data()) + 4) != kStateFormat)
        return std::nullopt;
    return Load<WORD>(reinterpret_cast<const BYTE*>(bytes.data()) + 6);
}

bool CSimulateStartupArm::WriteState(const std::string& path, WORD crc) {
    if (path.empty())
        return false;
    std::array<BYTE, kStateSize> bytes{};
    std::memcpy(bytes.data(), kStateTag, sizeof kStateTag);
    Store<WORD>(bytes.data() + 4, kStateFormat);
    Store<WORD>(bytes.data() + 6, crc);
    std::error_code error;
    // A bare file name has no parent folder and skips the creation. The error code keeps
    // create_directories from throwing; success is judged by the write alone.
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty())
        std::filesystem::create_directories(folder, error);
    // Renamed into place whole, keeping the old file's permissions.
    return NPlatform::WriteFileAtomic(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

CSimulateStartupArm::~CSimulateStartupArm() = default;

// Copies the terminating zero too and checks no bounds, so the text must fit before the next
// field: the boot text takes 15 + 1 = 16 of the 32 bytes between offsets 12 and 44.
void CSimulateStartupArm::WriteText(UINT offset, const char* text) {
    std::memcpy(m_ident.data() + offset, text, std::strlen(text) + 1);
}

WORD CSimulateStartupArm::GetRunningCrc() const {
    return static_cast<WORD>(Load<DWORD>(m_ident.data() + kCrcOffset));
}

// Fixed-size payloads go straight into their members. That is why network settings need no case in
// OnMessage: GetNetworkSettings reads them from m_addresses.
BYTE* CSimulateStartupArm::GetReceiveBuffer(BYTE id, UINT length) {
    switch (id) {
    case StartupIds::kFileStart:
        return CheckReceiveLength(id, length, m_fileStart.size()) ? m_fileStart.data() : nullptr;
    case StartupIds::kChunk:
        return ReceiveInto(m_chunkData, id, length, kMaxChunk);
    case StartupIds::kNetworkSettings:
        return CheckReceiveLength(id, length, m_addresses.size()) ? m_addresses.data() : nullptr;
    case StartupIds::kStartTime:
        return CheckReceiveLength(id, length, m_session.size()) ? m_session.data() : nullptr;
    default:
        return nullptr;
    }
}

void CSimulateStartupArm::OnMessage(BYTE id, BYTE* buffer, UINT length) {
    switch (id) {
    // Switching between loader and application changes the flag alone; the checksum stays as it
    // was.
    case StartupIds::kToLoader:
        Store<DWORD>(m_ident.data() + kApplicationOffset, 0);
        SendMessage(StartupIds::kLoaderStarted, nullptr, 0);
        return;
    case StartupIds::kToApplication:
        Store<DWORD>(m_ident.data() + kApplicationOffset, 1);
        SendMessage(StartupIds::kApplicationStarted, nullptr, 0);
        return;
    case StartupIds::kIdentify:
        Identify();
        return;
    case StartupIds::kFileStart:
        StartFile(buffer, length);
        return;
    case StartupIds::kChunk:
        TakeChunk(buffer, length);
        return;
    case StartupIds::kProceed:
        SendCopy(StartupIds::kSessionReady, std::vector<BYTE>(kSessionReadySize, 0));
        return;
    case StartupIds::kStartTime:
        // The reply is taken from m_session, not from buffer, so it relies on GetReceiveBuffer
        // having handed out m_session for this message.
        if (buffer && length == m_session.size())
            SendCopy(StartupIds::kSessionId, m_session.data(), length);
        return;
    default:
        return;
    }
}

void CSimulateStartupArm::Identify() {
    // Modes other than 0 and 1 get no answer.
    if (m_mode == 0)
        SendCopy(StartupIds::kShortIdent, m_ident.data(), kShortIdentSize);
    else if (m_mode == 1)
        SendCopy(StartupIds::kBoardIdent, m_ident.data(), kIdentSize);
}

void CSimulateStartupArm::StartFile(const BYTE* body, UINT length) {
    if (!body || length < m_fileStart.size())
        return;
    // The size follows one leading byte that is not used here, which makes up the 5 bytes of
    // m_fileStart.
    m_fileSize = Load<DWORD>(body + 1);
    m_position = 0;
    m_chunk = std::min<DWORD>(kMaxChunk, m_fileSize);
    // The CRC of the download builds up from 0 in this field, so the old firmware's checksum has
    // to go before the first piece arrives.
    Store<DWORD>(m_ident.data() + kCrcOffset, 0);
    RequestChunk();
}

void CSimulateStartupArm::TakeChunk(const BYTE* data, UINT length) {
    if (!data && length != 0)
        return;
    const WORD crc = NCrc16::Update(GetRunningCrc(), data, length);
    Store<DWORD>(m_ident.data() + kCrcOffset, crc);
    // For a file of 70000 bytes the requests are 31744 at 0, 31744 at 31744 and 6512 at 63488;
    // 63488 + 6512 reaches the size and ends the download. A file of size 0 ends with its first,
    // empty piece.
    if (m_position + m_chunk >= m_fileSize) {
        WriteText(kApplicationTextOffset, kApplicationText);
        // Written after the last piece, so a download that breaks off leaves the earlier checksum
        // for the next start.
        if (!m_stateFile.empty())
            WriteState(m_stateFile, crc);
        SendCopy(StartupIds::kFileDone, std::vector<BYTE>(1, 0));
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
    SendCopy(StartupIds::kChunkRequest, std::move(body));
}
