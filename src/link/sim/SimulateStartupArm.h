#pragma once
// The start-up channel (0) of a simulated unit: it identifies itself, takes a firmware download
// in pieces of at most 0x7C00 bytes while keeping a running CRC of what arrived (so that after a
// whole download it reports the image's own checksum), and opens a session. It keeps the
// checksum of the firmware it runs in its state file, so that the next start of the program
// finds the firmware it left there; a unit without a state file starts with the installed
// image's checksum, as a unit delivered with the program's firmware would.
//
// Identification (2132 bytes; its first 84 the short form): u32 mode at 0, u32 application
// running at 4, u32 firmware checksum at 8, boot text at 12, application text at 44, network
// addresses at 76 and 80, then 16 board blocks of 128 bytes.
#include "link/sim/SimTransport.h"
#include "link/sim/SimUnitSettings.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

class CSimulateStartupArm : public CSimTransport {
public:
    static constexpr UINT kIdentSize = 2132;
    static constexpr UINT kShortIdentSize = 84;
    static constexpr UINT kMaxChunk = 0x7C00;
    static constexpr UINT kModeOffset = 0;
    static constexpr UINT kApplicationOffset = 4;
    static constexpr UINT kCrcOffset = 8;
    static constexpr UINT kBootTextOffset = 12;
    static constexpr UINT kApplicationTextOffset = 44;
    static constexpr UINT kBoardTextOffset = 85;

    // Mode 0 answers an identify request with the short form (14), mode 1 with the board
    // blocks (16). The settings name the state file and the installed image.
    CSimulateStartupArm(CCommDataLink* link, int mode, const SSimUnitSettings& settings = {});

    // The CRC-16 of a whole file, or nothing when it cannot be read.
    static std::optional<WORD> FileCrc(const std::string& path);
    // The checksum kept in a state file, or nothing when there is none or it is damaged.
    static std::optional<WORD> ReadState(const std::string& path);
    // Replaces the state file as a whole (a new file renamed over the old one).
    static bool WriteState(const std::string& path, WORD crc);
    ~CSimulateStartupArm() override;

    BYTE* GetReceiveBuffer(BYTE id, UINT length) override;
    void OnMessage(BYTE id, BYTE* buffer, UINT length) override;

    const BYTE* GetIdentification() const { return m_ident.data(); }
    WORD GetRunningCrc() const;
    DWORD GetPosition() const { return m_position; }
    DWORD GetChunk() const { return m_chunk; }
    DWORD GetFileSize() const { return m_fileSize; }
    // The two addresses of the last network settings (message 10).
    const std::array<BYTE, 8>& GetNetworkSettings() const { return m_addresses; }

private:
    void WriteText(UINT offset, const char* text);
    void Identify();
    void StartFile(const BYTE* body, UINT length);
    void TakeChunk(const BYTE* data, UINT length);
    void RequestChunk();
    // The checksum of the firmware the unit starts with, or nothing when it has only its loader.
    std::optional<WORD> StartFirmware(const SSimUnitSettings& settings) const;
    void SetFirmware(const std::optional<WORD>& crc);

    std::array<BYTE, kIdentSize> m_ident{};
    DWORD m_position = 0;
    DWORD m_chunk = 0;
    DWORD m_fileSize = 0;
    int m_mode;
    std::array<BYTE, 5> m_fileStart{};
    std::array<BYTE, 8> m_addresses{};
    std::array<BYTE, 4> m_session{};
    std::vector<BYTE> m_chunkData;
    std::string m_stateFile;
};
