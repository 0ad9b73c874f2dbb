// A unit's event-log file: its records read one after another as the log window and the daily
// pruning read them.
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"

#include "app/instlog/FileIterator.h"
#include "app/instlog/InstLogFile.h"

#include <sstream>

namespace NFuzz {

int EventLog(const std::uint8_t* data, std::size_t size) {
    std::istringstream is(std::string(AsText(data, size)), std::ios::binary);
    NInstLog::SRecord record;
    std::ostringstream rewritten(std::ios::binary);
    while (NInstLog::ReadRecord(is, record))
        CInstLogFile::WriteRecord(rewritten, record.category, record.time, record.text);
    // What was read and written again as the current version must read back record for record.
    std::istringstream again(rewritten.str(), std::ios::binary);
    while (!again.eof() && again.peek() != std::char_traits<char>::eof())
        Check(NInstLog::ReadRecord(again, record),
              "an event-log record the program wrote does not read back");
    return 0;
}

std::vector<std::string> EventLogSeeds() {
    std::ostringstream os(std::ios::binary);
    CInstLogFile::WriteRecord(os, 1, CDateTime(1'700'000'000), CStr(u"Unit started"));
    CInstLogFile::WriteRecord(os, 3, CDateTime(1'700'003'600), CStr(u"Calibration \u00e4 done"));
    CInstLogFile::WriteRecord(os, 7, CDateTime(1'700'007'200), CStr());
    return {os.str()};
}

} // namespace NFuzz
