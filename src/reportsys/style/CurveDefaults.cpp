// Report fonts and the default styles, curve defaults, graph legend and overlay records, and
// where the user's default files are kept.

#include "reportsys/style/CurveDefaults.h"

#include "core/data/ByteStream.h"
#include "reportsys/style/UserDataFile.h"

#include <array>
#include <sstream>
#include <string>

namespace {

constexpr const char* kFileName = "curve.dta";
constexpr WORD kMagic = 0x3456;
constexpr std::int32_t kRecordLength = 8;
// The header takes 2 + 2 + 4 + 8 bytes and the record 2 + 4 + 2, which makes 24 in the file. The
// struct in memory is larger because of padding, so fields are read and written one by one.
constexpr std::size_t kHeaderLength = 16;
constexpr std::size_t kFileLength = kHeaderLength + kRecordLength;

struct SState {
    SCurveDefaults record;
    bool loaded = false;
};

SState& State() {
    static SState state;
    return state;
}

// Position is the list index, value the stored fill: index 3 stores 5, and fill 5 leads back to
// index 3. Both conversions below rest on this order, and entry 0 doubles as the fallback.
constexpr std::array<std::int32_t, 7> kFillByIndex = {-1, 2, 4, 5, 3, 0, 1};

} // namespace

void GetCurveDefaults(SCurveDefaults& defaults) {
    if (!State().loaded) {
        LoadCurveDefaults();
        // Set even when the load failed, so that a missing or rejected file is not tried again at
        // each draw; the built-in values then stay.
        State().loaded = true;
    }
    defaults = State().record;
}

void SetCurveDefaults(const SCurveDefaults& defaults) {
    State().record = defaults;
}

bool LoadCurveDefaults() {
    std::string bytes;
    if (!NReportFiles::Load(kFileName, kFileLength, bytes))
        return false;
    std::istringstream is(bytes);
    WORD magic = 0;
    WORD reserved = 0;
    std::int32_t length = 0;
    std::uint64_t reserved8 = 0;
    if (!NStream::Read(is, magic) || !NStream::Read(is, reserved) || !NStream::Read(is, length) ||
        !NStream::Read(is, reserved8))
        return false;
    if (magic != kMagic || length != kRecordLength)
        return false;
    // Filled apart from the shared record, so that a file that breaks off midway cannot leave it
    // half changed.
    SCurveDefaults record;
    if (!NStream::Read(is, record.defaultLineWidth) || !NStream::Read(is, record.defaultFill) ||
        !NStream::Read(is, record.frameWidth))
        return false;
    State().record = record;
    State().loaded = true;
    return true;
}

bool SaveCurveDefaults() {
    const SCurveDefaults& record = State().record;
    std::ostringstream os;
    NStream::Write(os, kMagic);
    NStream::Write(os, WORD{0});
    NStream::Write(os, kRecordLength);
    NStream::Write(os, std::uint64_t{0});
    NStream::Write(os, record.defaultLineWidth);
    NStream::Write(os, record.defaultFill);
    NStream::Write(os, record.frameWidth);
    return os && NReportFiles::Save(kFileName, os.str());
}

void ResetCurveDefaults() {
    State() = SState{};
}

std::int32_t CurveFillFromListIndex(int index) {
    if (index < 0 || index >= static_cast<int>(kFillByIndex.size()))
        return kFillByIndex[0];
    return kFillByIndex[static_cast<std::size_t>(index)];
}

int CurveFillListIndex(std::int32_t fill) {
    // The search skips entry 0 because 0 is also the answer for an unknown fill: -1 and, say, 9
    // both give index 0.
    for (std::size_t i = 1; i < kFillByIndex.size(); ++i) {
        if (kFillByIndex[i] == fill)
            return static_cast<int>(i);
    }
    return 0;
}
