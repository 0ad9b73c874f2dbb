/*
 * Brings a unit from an open link to a running session, as a chain of link call-backs.
 * CheckFirmwareImage must come first: it reads the checksum and version that Decide later compares
 * with what the unit reports. If they differ, the operator is asked from a timer, and after a
 * download the unit is started and identified again; if they agree, the start-up goes on by the
 * reported mode, and the session number completes it. Success and failure both end in the host's
 * OnStartupDone. The same object also adds its fields and buttons to the information dialog.
 */
#include "instrument/InstInitStartup.h"

#include "core/runtime/UserMessage.h"
#include "forms/fields/MMActionButton.h"
#include "forms/fields/MMStaticField.h"
#include "forms/views/MMFormDialog.h"
#include "instrument/CommInstInitBase.h"
#include "instrument/ConfigBoardID.h"
#include "instrument/InstConfigT410.h"
#include "instrument/UnitNetworkDlg.h"
#include "link/Crc16.h"
#include "link/RecordBytes.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/RegularFile.h"
#include "platform/runtime/TextCodec.h"

#include <boost/format.hpp>

#include <cstring>
#include <filesystem>
#include <functional>
#include <istream>
#include <memory>
#include <vector>

using NRecordBytes::Load;

namespace {

// Short form.
constexpr UINT kModeOffset = 0;
constexpr UINT kApplicationOffset = 4;
constexpr UINT kChecksumOffset = 8;
constexpr UINT kBootOffset = 12;
// The texts at 12 and 44 have 32 bytes each before the next field begins; the long form leaves the
// same room at 17 and 49.
constexpr UINT kApplicationTextOffset = 44;
constexpr UINT kAddress1Offset = 76;
constexpr UINT kAddress2Offset = 80;
// Long form.
constexpr UINT kLongModeOffset = 0;
constexpr UINT kLongApplicationOffset = 1;
constexpr UINT kLongFlagsOffset = 3;
constexpr UINT kLongLengthOffset = 5;
constexpr UINT kLongBootOffset = 17;
constexpr UINT kLongVersionOffset = 49;
constexpr UINT kLongAddress1Offset = 81;
constexpr UINT kLongAddress2Offset = 85;
// Board block 0.
constexpr UINT kBoardSerialOffset = 28;
constexpr UINT kBoardSerialSize = 4;

constexpr BYTE kImageKind = 1;
constexpr UINT kVersionPointerOffset = 8;

DWORD NowSeconds() {
    return static_cast<DWORD>(NPlatform::CurrentClock().Now());
}

// Empty when the link to the running executable cannot be read; the image search then has no
// second place to look.
std::string ExecutableFolder() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.parent_path().string();
}

} // namespace

CInstInitStartup::CInstInitStartup(CCommDataLink* link, CCommInstInitBase* host,
                                   std::shared_ptr<CInstConfigT410> config, CInstrumentSystemBase* system)
    : CCommStartupFE(link, NowSeconds()), CInstConfigData(config), m_host(host), m_config(std::move(config)),
      m_system(system) {
    CCommMonitor::Attach();
    CInstConfigData::Attach();
    m_timer.SetEventHandler(this);
}

CInstInitStartup::~CInstInitStartup() {
    m_timer.Stop();
    // Detaching before the members go keeps a configuration call-back from reaching a
    // half-destroyed object; the base destructor's own Detach then does nothing.
    CInstConfigData::Detach();
}

void CInstInitStartup::SetDialogControls(int tcpAddressStatic, int networkButton, int boardButton) {
    m_tcpStatic = tcpAddressStatic;
    m_networkButton = networkButton;
    m_boardButton = boardButton;
}

// --- the firmware image ------------------------------------------------------------------------

std::string CInstInitStartup::FindFirmwareImage(const CFileSpec& configured) {
    // The configured path wins; failing that, the same file name is tried beside the executable.
    // With neither present the configured path is returned all the same, and the attempt to read
    // it then reports the missing image.
    const std::string inProgramFolder = configured.GetLocalPath();
    std::error_code error;
    if (!inProgramFolder.empty() && std::filesystem::is_regular_file(inProgramFolder, error))
        return inProgramFolder;
    const std::string folder = ExecutableFolder();
    const std::string name = std::filesystem::path(inProgramFolder).filename().string();
    if (folder.empty() || name.empty())
        return inProgramFolder;
    const std::filesystem::path beside = std::filesystem::path(folder) / name;
    if (std::filesystem::is_regular_file(beside, error))
        return beside.string();
    return inProgramFolder;
}

bool CInstInitStartup::ReadFirmwareImage(const std::string& path, WORD& crc, CStr& version) {
    int openError = 0;
    const std::unique_ptr<std::iostream> opened = NPlatform::OpenRegularFile(path, false, openError);
    if (!opened)
        return false;
    std::istream& file = *opened;
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    file.seekg(0, std::ios::beg);
    // Twelve bytes are the least that hold the pointer at 8. A failed tellg gives -1 and is turned
    // away here too, before the size is used to allocate.
    if (size < static_cast<std::streamoff>(kVersionPointerOffset + 4) || size > kMaxImageSize)
        return false;
    std::vector<BYTE> image(static_cast<std::size_t>(size));
    crc = 0;
    for (std::size_t at = 0; at < image.size(); at += kImageReadPiece) {
        const std::size_t piece = std::min<std::size_t>(kImageReadPiece, image.size() - at);
        if (!file.read(reinterpret_cast<char*>(image.data() + at), static_cast<std::streamsize>(piece)))
            return false;
        // The running value is passed on from piece to piece, so the result covers the whole
        // image.
        crc = NCrc16::Update(crc, image.data() + at, piece);
    }
    // The value at 8 is an address, not a file offset: the base plus 100 means byte 100 of the
    // image. A pointer below the base would wrap round in the unsigned subtraction.
    const DWORD pointer = Load<DWORD>(image.data() + kVersionPointerOffset);
    if (pointer < kImageVersionBase)
        return false;
    const DWORD offset = pointer - kImageVersionBase;
    // The offset is tested first so that the subtraction cannot wrap; an offset equal to the size
    // leaves 0 bytes and fails the second test.
    if (offset > image.size() || image.size() - offset < kTextSize)
        return false;
    version = BoundedText(image.data() + offset, kTextSize);
    return true;
}

bool CInstInitStartup::CheckFirmwareImage(bool proceed) {
    m_downloaded = false;
    m_imagePath = FindFirmwareImage(m_config->GetFirmwareImageSpec());
    if (!ReadFirmwareImage(m_imagePath, m_imageCrc, m_imageVersion)) {
        Fail(kIdsImageMissing);
        return false;
    }
    if (!proceed) {
        StartWaitForLink();
        return true;
    }
    m_host->SetProgressText(kIdsStartingApplication);
    RequestApplicationMode();
    return true;
}

// --- identification ----------------------------------------------------------------------------

void CInstInitStartup::Identify() {
    m_host->SetProgressText(kIdsIdentifying);
    SendContinue();
}

void CInstInitStartup::OnApplicationStarted() {
    Identify();
}

void CInstInitStartup::OnLinkReady() {
    Identify();
}

void CInstInitStartup::OnIdentification() {
    Decide(false);
}

void CInstInitStartup::OnIdentificationLong() {
    Decide(true);
}

void CInstInitStartup::OnBoardIdentification() {
    // A demo serial is exempt from the comparison. Otherwise a configured 12345678 is compared as
    // 1234, and an empty report is refused because it would match an empty configured serial.
    if (!m_config->IsDemoSerial()) {
        const CStr reported = BoundedText(GetBoardBlock(0) + kBoardSerialOffset, kBoardSerialSize);
        // The board keeps only the first characters of the serial: a longer configured serial is
        // confirmed by its beginning.
        const CStr expected = m_config->GetSerial().Left(static_cast<int>(kBoardSerialSize));
        if (reported.IsEmpty() || reported.CompareNoCase(expected) != 0) {
            Fail(kIdsSerialMismatch);
            return;
        }
    }
    OnIdentification();
}

void CInstInitStartup::Decide(bool longForm) {
    const BYTE* ident = longForm ? GetLongIdent() : GetShortIdent();
    std::memcpy(m_address1, ident + (longForm ? kLongAddress1Offset : kAddress1Offset), 4);
    std::memcpy(m_address2, ident + (longForm ? kLongAddress2Offset : kAddress2Offset), 4);
    const CStr boot = BoundedText(ident + (longForm ? kLongBootOffset : kBootOffset), kTextSize);
    const CStr application =
        BoundedText(ident + (longForm ? kLongVersionOffset : kApplicationTextOffset), kTextSize);
    m_config->SetIdentTexts(boot, application);
    m_host->SetIdentTexts(boot, application);

    if (longForm) {
        // Values 2, 4 and 8 stop the start-up, 4 only while the length is within the limit; 16 and
        // 32 merely inform. Flags of 18 show conditions 1 and 4 and then stop, while 48 shows 4
        // and 5 and goes on. The messages due are all shown before the stop is acted on.
        const BYTE flags = ident[kLongFlagsOffset];
        const bool lengthCondition = Load<DWORD>(ident + kLongLengthOffset) <= kConditionLengthLimit;
        bool stop = false;
        if (flags & 2) {
            m_host->ShowUnitMessage(kIdsCondition1);
            stop = true;
        }
        if ((flags & 4) && lengthCondition) {
            m_host->ShowUnitMessage(kIdsCondition2);
            stop = true;
        }
        if (flags & 8) {
            m_host->ShowUnitMessage(kIdsCondition3);
            stop = true;
        }
        if (flags & 16)
            m_host->ShowUnitMessage(kIdsCondition4);
        if (flags & 32)
            m_host->ShowUnitMessage(kIdsCondition5);
        if (stop) {
            m_host->OnStartupDone(false);
            return;
        }
    }

    const bool hasApplication =
        longForm ? ident[kLongApplicationOffset] != 0 : Load<DWORD>(ident + kApplicationOffset) != 0;
    // The long form is compared by version text, the short form by checksum. A unit without an
    // application never counts as the same, whatever the other fields hold.
    const bool same = hasApplication && (longForm ? application.Value() == m_imageVersion.Value()
                                                  : Load<DWORD>(ident + kChecksumOffset) == m_imageCrc);
    if (!same) {
        // A difference that remains after a download ends the start-up, or the question and the
        // download could repeat without end.
        if (m_downloaded) {
            Fail(kIdsStillDifferent);
            return;
        }
        // The question is asked from a timer, outside the transport's call-back.
        m_timer.Start(kQuestionDelayMs);
        return;
    }
    m_host->SetProgressText(kIdsSameFirmware);
    const DWORD mode = longForm ? ident[kLongModeOffset] : Load<DWORD>(ident + kModeOffset);
    switch (mode) {
    case 0:
        SendContinue();
        return;
    case 1:
        SendMessage11();
        return;
    case 2:
        Fail(kIdsMode2);
        return;
    default:
        return;
    }
}

void CInstInitStartup::OnTimeOut() {
    AskForDownload();
}

void CInstInitStartup::AskForDownload() {
    CStr description;
    m_host->GetUnitDescription(description);
    const UINT question = m_host->GetFirmwareQuestion(m_config->GetIdentText2(), m_imageVersion);
    const CStr text(FormatFromResource(question) % description);
    // The question waits for the operator while the program goes on: a start-up that failed or
    // was given up meanwhile has gone, and nothing more of it is done.
    const std::weak_ptr<bool> alive = m_alive;
    const bool download = AskUserYesNo(text).IsYes();
    if (alive.expired())
        return;
    if (!download) {
        m_host->OnStartupDone(false);
        return;
    }
    m_host->SetProgressText(kIdsDownloading);
    RequestLoaderMode();
}

// --- download ----------------------------------------------------------------------------------

void CInstInitStartup::StartDownload() {
    m_host->SetProgressText(kIdsLoading);
    SendFileStart(m_imagePath, kImageKind);
}

void CInstInitStartup::OnFileDone(BYTE /*kind*/, BYTE status) {
    if (status == 0) {
        m_host->SetProgressText(kIdsStartingApplication);
        // Set before the application starts, because the identification that follows reads it.
        m_downloaded = true;
        RequestApplicationMode();
        return;
    }
    // Statuses 1 to 4 use consecutive text ids: status 3 takes the first id plus 2. Any other
    // failure gets the general text.
    Fail(status >= 1 && status <= 4 ? kIdsDownloadStatus1 + status - 1 : kIdsDownloadOther);
}

// --- report and session ------------------------------------------------------------------------

void CInstInitStartup::OnUnitReport() {
    const BYTE* report = GetReport();
    // Any of these five bytes being set makes the report worth logging; its two lines are posted
    // before message 13 goes out. The start time is sent in either case, so the start-up goes on.
    if (report[0] || report[3] || report[4] || report[9] || report[14]) {
        PostLogMessage(CStr(FormatFromResource(kIdsReport1) % int(report[0]) % Load<WORD>(report + 1) %
                            int(report[3]) % int(report[4]) % Load<DWORD>(report + 5)));
        PostLogMessage(CStr(FormatFromResource(kIdsReport2) % int(report[9]) % Load<DWORD>(report + 10) %
                            int(report[14]) % Load<DWORD>(report + 15)));
        SendMessage13();
    }
    SendStartTime();
}

void CInstInitStartup::OnSessionReady() {
    SendStartTime();
}

void CInstInitStartup::OnSessionID(DWORD session) {
    // Stored first, so that IsSessionChanged already answers for this session when the host hears
    // of the success.
    m_config->SetSessionID(session);
    m_host->OnStartupDone(true);
}

bool CInstInitStartup::OnPollFailure(DWORD count) {
    if (!m_host->OnPollFailure(count))
        return false;
    m_host->CloseProgressDialog();
    return true;
}

void CInstInitStartup::Fail(UINT stringId) {
    m_host->ShowUnitMessage(stringId);
    m_host->OnStartupDone(false);
}

// --- the unit information dialog ---------------------------------------------------------------

void CInstInitStartup::OnInfoDialogOpen(CMMFormDialog& dialog) {
    m_infoDialog = &dialog;
    // A control number of 0 leaves that control out.
    if (m_tcpStatic) {
        CStr address;
        m_config->ReadUnitString(u"TCPAddr", address, kDefaultUnitAddress);
        auto* field = new CMMStaticField(m_tcpStatic);
        field->SetText(address);
        dialog.AddField(field);
    }
    const bool demo = m_config->IsDemoSerial();
    if (m_networkButton) {
        auto* button = new CMMActionButton(m_networkButton, [this] { OpenNetworkDialog(); });
        // The network settings are closed to a demo unit and to a busy one; the board button
        // ignores the busy state.
        button->Enable(!demo && !m_config->IsBusy());
        dialog.AddField(button);
    }
    if (m_boardButton) {
        auto* button = new CMMActionButton(m_boardButton, [this] { OpenBoardDialog(); });
        button->Enable(!demo);
        dialog.AddField(button);
    }
}

bool CInstInitStartup::OpenNetworkDialog() {
    CUnitNetworkDlg dialog(m_infoDialog, m_address1, m_address2, m_config->GetUnitNumber());
    const std::weak_ptr<bool> alive = m_alive;
    // This object may go while the dialog is open, so the token is tested before any member is
    // touched; a cancelled dialog returns without touching one either.
    if (dialog.DoModal() != IDOK || alive.expired())
        return false;
    const CStr address1 = dialog.GetAddressText(1);
    const CStr address2 = dialog.GetAddressText(2);
    // The first address goes under the key that the information dialog shows; the second is sent
    // to the unit but not written here.
    m_config->WriteUnitString(u"TCPAddr", address1);
    SendNetworkSettings(address1, address2);
    PostUserNotice(CStr(kIdsNetworkSent));
    return true;
}

void CInstInitStartup::OpenBoardDialog() {
    CConfigBoardID dialog(m_infoDialog, GetBoardBlock(0));
    dialog.DoModal();
}
