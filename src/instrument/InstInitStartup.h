#pragma once
// The decisions of a unit's start-up handshake: the firmware image check, what to do with the
// unit's identification (download, proceed, refuse), the serial-number check, the download's
// outcome, the unit report and the session. Every failure shows one message through the host and
// ends the handshake with OnStartupDone(false).
//
// Safe forms kept here: the image is checked (size, version-text offset inside the file) before
// anything is sent; firmware is never flashed without the operator's Yes, also for a unit that
// runs only its loader; the board's serial number must equal the configured one in full.
#include "core/runtime/TimeOneShot.h"
#include "core/storage/FileSpec.h"
#include "instrument/InstConfigData.h"
#include "link/CommStartupFE.h"

#include <memory>
#include <string>

class CCommInstInitBase;
class CInstConfigT410;
class CInstrumentSystemBase;
class CMMFormDialog;

class CInstInitStartup : public CCommStartupFE, public CTimeOneShotEvH, public CInstConfigData {
public:
    static constexpr UINT kImageReadPiece = 2048;
    static constexpr DWORD kImageVersionBase = 0x3E00000;
    static constexpr DWORD kMaxImageSize = 64u * 1024 * 1024;
    static constexpr DWORD kQuestionDelayMs = 10;
    static constexpr DWORD kConditionLengthLimit = 4194304;

    enum : UINT {
        kIdsDownloadStatus1 = 2350,
        kIdsImageMissing = 2351,
        kIdsDownloadOther = 2354,
        kIdsStillDifferent = 2355,
        kIdsCondition1 = 2356,
        kIdsCondition2 = 2357,
        kIdsCondition3 = 2358,
        kIdsCondition4 = 2359,
        kIdsCondition5 = 2360,
        kIdsMode2 = 2362,
        kIdsSerialMismatch = 2364,
        kIdsDownloading = 2372,
        kIdsStartingApplication = 2373,
        kIdsLoading = 2374,
        kIdsIdentifying = 2375,
        kIdsSameFirmware = 2376,
        kIdsReport1 = 2020,
        kIdsReport2 = 2021,
        kIdsNetworkSent = 2346,
    };
    // Shown while a unit has no "TCPAddr" yet: an address of a private range.
    static constexpr const WCHAR* kDefaultUnitAddress = u"192.168.100.100";

    CInstInitStartup(CCommDataLink* link, CCommInstInitBase* host, std::shared_ptr<CInstConfigT410> config,
                     CInstrumentSystemBase* system);
    ~CInstInitStartup() override;

    void SetDialogControls(int tcpAddressStatic, int networkButton, int boardButton);
    // Reads the image; without `proceed` then waits for the link, with it asks the unit to start
    // its application. False (after 2351 and OnStartupDone(false)) when the image is unusable.
    bool CheckFirmwareImage(bool proceed);

    // Where the image is: the program folder's Hardware folder, else beside the executable.
    static std::string FindFirmwareImage(const CFileSpec& configured);
    // The image's CRC and version text; false for an unusable image.
    static bool ReadFirmwareImage(const std::string& path, WORD& crc, CStr& version);

    WORD GetImageCrc() const { return m_imageCrc; }
    const CStr& GetImageVersion() const { return m_imageVersion; }
    bool IsDownloaded() const { return m_downloaded; }
    const BYTE* GetAddress1() const { return m_address1; }
    const BYTE* GetAddress2() const { return m_address2; }
    CCommInstInitBase* GetHost() const { return m_host; }
    CInstConfigT410* GetUnitConfig() const { return m_config.get(); }

    void OnInfoDialogOpen(CMMFormDialog& dialog) override;
    void OnInfoDialogOk() override { m_infoDialog = nullptr; }
    void OnInfoDialogCancel() override { m_infoDialog = nullptr; }

protected:
    void OnIdentificationLong() override;
    void OnIdentification() override;
    void OnBoardIdentification() override;
    void OnFileDone(BYTE kind, BYTE status) override;
    void StartDownload() override;
    void OnApplicationStarted() override;
    void OnLinkReady() override;
    void OnUnitReport() override;
    void OnSessionReady() override;
    void OnSessionID(DWORD session) override;
    bool OnPollFailure(DWORD count) override;
    void OnTimeOut() override;

private:
    void Identify();
    void Decide(bool longForm);
    void AskForDownload();
    void Fail(UINT stringId);

public:
    // The two dialogs of the information dialog's buttons. The network dialog's OK writes
    // "TCPAddr", sends both addresses (message 10) and shows 2346; true then.
    bool OpenNetworkDialog();
    void OpenBoardDialog();

private:
    CCommInstInitBase* m_host;
    std::shared_ptr<CInstConfigT410> m_config;
    CInstrumentSystemBase* m_system;
    std::string m_imagePath;
    WORD m_imageCrc = 0;
    CStr m_imageVersion;
    bool m_downloaded = false;
    BYTE m_address1[4]{};
    BYTE m_address2[4]{};
    int m_tcpStatic = 0;
    int m_networkButton = 0;
    int m_boardButton = 0;
    CMMFormDialog* m_infoDialog = nullptr;
    // Expires with the start-up: what waited on the operator sees whether it still exists.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    CTimeOneShot m_timer;
};
