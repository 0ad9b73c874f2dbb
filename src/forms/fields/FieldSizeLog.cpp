/*
 * Appends control-width reports to a text file through one shared object. IsOn caches the INI
 * switch, and the first Write opens the file. Write does not look at the switch itself, so callers
 * ask IsOn first.
 */
#include "forms/fields/FieldSizeLog.h"

#include "core/runtime/DateTime.h"
#include "forms/views/ProgramSettings.h"
#include "platform/runtime/Profile.h"
#include "platform/runtime/ProgramFolder.h"
#include "platform/runtime/RegularFile.h"

#include <ostream>

CFieldSizeLog& CFieldSizeLog::Instance() {
    static CFieldSizeLog log;
    return log;
}

std::string CFieldSizeLog::IniPath() {
    return ProgramSettingsPath();
}

std::string CFieldSizeLog::LogPath() {
    return NPlatform::ProgramFolder() + "/FieldSizes.txt";
}

bool CFieldSizeLog::IsOn() {
    // A missing entry reads as 0, which leaves the log off.
    if (m_switch < 0)
        m_switch = NPlatform::GetPrivateProfileInt(u"private", u"LogDlgSizeError", 0, IniPath()) != 0 ? 1 : 0;
    return m_switch != 0;
}

void CFieldSizeLog::Open() {
    // Set before the attempt, so a failed open is not repeated for every line; Reset permits
    // another try.
    m_opened = true;
    int error = 0;
    m_file = NPlatform::OpenRegularFileForWriting(LogPath(), NPlatform::EWriteMode::Append, error);
    if (!m_file)
        return;
    CDateTime now;
    *m_file << std::string(69, '-') << '\n' << "Start:" << now.FormatDateTime().GetNarrow() << '\n';
    m_file->flush();
}

void CFieldSizeLog::Write(int dialogId, int controlId, int need, int avail) {
    if (!m_opened)
        Open();
    if (!m_file || !*m_file)
        return;
    *m_file << "Dialog " << dialogId << ": Control " << controlId << ": need " << need << "  avail " << avail
            << " \n";
    // Flushed per line so that entries do not wait in the stream's buffer.
    m_file->flush();
}

void CFieldSizeLog::Reset() {
    m_switch = -1;
    m_opened = false;
    m_file.reset();
}
