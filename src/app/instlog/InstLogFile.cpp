#include "app/instlog/InstLogFile.h"

#include "app/instlog/FileIterator.h"
#include "core/data/ByteStream.h"
#include "core/runtime/UserMessage.h"
#include "core/units/NumberFormat.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/RegularFile.h"

#include <boost/format.hpp>

#include <array>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <ostream>
#include <sstream>

namespace {

constexpr WORD kRecordVersion = 2;
// "The instrument event log %1% could not be written: %2%"
constexpr UINT kIdsAppendFailed = 2826;
constexpr std::time_t kSecondsPerDay = 86'400;

struct SKeepDays {
    const WCHAR* key;
    const WCHAR* defaultDays;
};

// Categories 0 to 4; later categories have no keep days and go once past the newest entries.
constexpr std::array<SKeepDays, 5> kKeepDays{{
    {u"Analysis", u"60"},
    {u"Calibration", u"90"},
    {u"Message", u"60"},
    {u"Service", u"60"},
    {u"Conductivity", u"90"},
}};

// The key's number as the C runtime reads it (leading digits, 0 for none), cut to 16 bits as
// the setting has always been: 70000 days are 4464.
WORD ParseKeepDays(const CStr& text) {
    int stop = 0;
    long long value = 0;
    if (!NNumberText::ScanLong(text, stop, value))
        return 0;
    return static_cast<WORD>(static_cast<unsigned long long>(value) & 0xFFFF);
}

// The category a record is kept and written under: that of its descriptor, so a category that no
// descriptor knows becomes the null descriptor's.
WORD StoredCategory(const NInstLog::CConfig& config, const NInstLog::SRecord& record) {
    const NInstLog::EventDescPtr desc = config.FindEventDesc(record.category, -1);
    return static_cast<WORD>(desc ? desc->category : NInstLog::NullEventDesc().category);
}

} // namespace

CInstLogFile::CInstLogFile(std::weak_ptr<NInstLog::CConfig> config) : m_config(std::move(config)) {
    const auto locked = m_config.lock();
    const NInstLog::UnitConfigPtr unit = locked ? locked->GetUnitConfig() : nullptr;
    if (unit)
        m_file = GetLogFileSpec(unit);
}

// The file is written and read under one name; the file system tells case apart.
CFileSpec CInstLogFile::GetLogFileSpec(const NInstLog::UnitConfigPtr& unit) const {
    CFileSpec spec;
    if (!unit)
        return spec;
    spec.SetFolder(unit->GetHardwareFolder().GetFolder());
    spec.SetName(unit->GetSerial());
    spec.SetExtension(u"log");
    return spec;
}

NInstLog::CIterator CInstLogFile::CreateIterator(int maxCount, const NInstLog::SFilter& filter) {
    if (!m_index)
        m_index = std::make_shared<NInstLog::CLogIndex>();
    return NInstLog::CIterator(std::make_shared<CFileIterator>(m_config, m_file, filter, maxCount, m_index));
}

bool CInstLogFile::WriteRecord(std::ostream& os, WORD category, const CDateTime& time, const CStr& text) {
    NStream::Write(os, kRecordVersion);
    text.Write(os);
    NStream::Write(os, category);
    time.Write(os);
    return static_cast<bool>(os);
}

void CInstLogFile::AppendEntry(const NInstLog::SEntry& entry) {
    if (WriteAppended(entry))
        m_appendFailureReported = false;
    PruneOldEntries();
}

// The record goes out in one write; when the write fails, what reached the file of it is cut off
// again, so a torn record cannot hide every later one from the reader.
bool CInstLogFile::WriteAppended(const NInstLog::SEntry& entry) {
    std::ostringstream record;
    WriteRecord(record, static_cast<WORD>(entry.GetCategory()), entry.time, entry.text);
    const std::string bytes = record.str();
    const std::string path = m_file.GetLocalPath();
    int openError = 0;
    // A pipe or a device named as the log is refused at once instead of holding the program.
    std::unique_ptr<std::ostream> out =
        NPlatform::OpenRegularFileForWriting(path, NPlatform::EWriteMode::Append, openError);
    if (!out) {
        ReportAppendFailure(openError);
        return false;
    }
    out->seekp(0, std::ios::end);
    const std::streamoff oldSize = out->tellp();
    errno = 0;
    out->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out->flush();
    const int writeError = errno != 0 ? errno : EIO;
    const bool written = static_cast<bool>(*out);
    out.reset();
    if (written)
        return true;
    if (oldSize >= 0) {
        std::error_code ec;
        std::filesystem::resize_file(path, static_cast<std::uintmax_t>(oldSize), ec);
    }
    ReportAppendFailure(writeError);
    return false;
}

void CInstLogFile::ReportAppendFailure(int error) {
    if (m_appendFailureReported)
        return;
    m_appendFailureReported = true;
    PostLogMessage(
        CStr(FormatFromResource(kIdsAppendFailed) % m_file.GetDisplayPath() % FileErrorText(error)));
}

void CInstLogFile::PruneOldEntries() {
    const auto config = m_config.lock();
    const NInstLog::UnitConfigPtr unit = config ? config->GetUnitConfig() : nullptr;
    if (!unit)
        return;
    CDateTime now;
    const CStr today = now.FormatDate();
    CStr lastUpdate;
    unit->ReadUnitString(u"LogFileUpdate", lastUpdate, CStr());
    if (lastUpdate == today)
        return;

    const std::time_t nowSeconds = now.GetTime64();
    std::array<std::time_t, kKeepDays.size()> cutoff{};
    for (std::size_t category = 0; category < kKeepDays.size(); ++category) {
        CStr days;
        unit->ReadUnitString(kKeepDays[category].key, days, kKeepDays[category].defaultDays);
        cutoff[category] = nowSeconds - static_cast<std::time_t>(ParseKeepDays(days)) * kSecondsPerDay;
    }

    // A file that is there but will not open is not replaced by an empty one.
    std::string bytes;
    if (!NInstLog::ReadWholeFile(m_file.GetLocalPath(), bytes) && m_file.FileExists())
        return;
    const std::vector<NInstLog::SLogItem> items = NInstLog::ScanLog(bytes);

    // Newest first, the readable records count towards the always-kept ones. What cannot be read
    // (a damaged record, or one of a newer program) stays byte for byte where it was: a later
    // version, or a person, may still read it.
    std::vector<bool> keep(items.size(), true);
    std::size_t walked = 0;
    for (std::size_t i = items.size(); i-- > 0;) {
        if (!items[i].readable)
            continue;
        const std::size_t category = StoredCategory(*config, items[i].record);
        const bool recent = category < cutoff.size() && items[i].record.time.GetTime64() >= cutoff[category];
        keep[i] = walked++ < kAlwaysKept || recent;
    }

    // Oldest first again, every readable record in the current version.
    std::ostringstream rewritten;
    bool good = true;
    for (std::size_t i = 0; i < items.size() && good; ++i) {
        const NInstLog::SLogItem& item = items[i];
        if (!item.readable)
            rewritten.write(bytes.data() + item.begin, static_cast<std::streamsize>(item.end - item.begin));
        else if (keep[i])
            good = WriteRecord(rewritten, StoredCategory(*config, item.record), item.record.time,
                               item.record.text);
    }
    if (!good || !NPlatform::WriteFileAtomic(m_file.GetLocalPath(), rewritten.str()))
        return;
    unit->WriteUnitString(u"LogFileUpdate", today);
}

std::shared_ptr<NInstLog::CData> CreateInstLogFile(const std::shared_ptr<NInstLog::CConfig>& config) {
    return std::make_shared<CInstLogFile>(config);
}
