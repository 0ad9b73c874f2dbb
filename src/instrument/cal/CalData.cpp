// A unit's calibration: the calibration data file, the calibration block exchanged with the
// unit, the calibration system that keeps both consistent, and the temperature monitor.

#include "instrument/cal/CalData.h"

#include "core/data/ByteStream.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/SubsetFile.h"
#include "instrument/InstConfigT410.h"
#include "instrument/cal/CalDescriptors.h"

#include <boost/format.hpp>

#include <cmath>

namespace {

constexpr int kPathChars = 54;

// Built on first use, so it can be set whatever the order in which static objects are initialised.
CCalData::TIoHook& IoHook() {
    static CCalData::TIoHook hook;
    return hook;
}

// Two points, A and B, of a straight line from counts to value; slope, offset and gain are all
// derived from them.
struct SDefault {
    std::int32_t countA;
    double valueA;
    std::int32_t countB;
    double valueB;
};

// Item 9's point B is the plausible value of the unit's range (the plausibility check resets
// anything else), and item 10's depends on the range too: both are filled in by Clear.
constexpr SDefault kDefaults[CCalData::kItemCount] = {
    {8448, 15.0, 84480, 150.0},
    {8448, 15.0, 84480, 150.0},
    {8448, 15.0, 84480, 150.0},
    {8448, 15.0, 84480, 150.0},
    {75000, 10.0, 175000, 740000.0},
    {33333, 0.0, 166667, 40.0},
    {10923, 33333.0, 54613, 166667.0},
    {8448, 15.0, 84480, 150.0},
    {8448, 15.0, 84480, 150.0},
    {17063, 14.3, 155555, 0.0},
    {16706, 14.3, 100000, 0.0},
    {511, 19130.0, 32767, 100000.0},
    {22600, 20.0, 0, 0.0},
};

// These constants follow from kDefaults and must change with it. The cap slope is (150 - 15) /
// (84480 - 8448), the LP slope 40 / (166667 - 33333), and kLPZero is 33333 times that slope.
// kThermometerZero is 22600 * kThermometerScale - 20. Each makes GetOffset give about 0 for an
// item still at its defaults.
constexpr double kCapNominal = 0.0017755681818181818;
constexpr double kLPNominal = 0.00029999850000749997;
constexpr double kLPZero = 9.999850000750001;
constexpr double kServoZero = 9.999242230843096;
constexpr double kThermometerScale = 0.0060240961611270905;
constexpr double kThermometerZero = 116.14457324147224;

// Counts are unsigned on the wire side; the differences are taken after widening to double, so
// that no 32-bit subtraction can overflow.
double Unsigned(std::int32_t counts) {
    // A stored -1, for example, counts as 4294967295.
    return static_cast<double>(static_cast<std::uint32_t>(counts));
}

// Value per count. Two points with equal counts give 0 instead of a division by zero.
double Slope(const CCalData::SItem& item) {
    const double span = Unsigned(item.countB) - Unsigned(item.countA);
    return span == 0.0 ? 0.0 : (item.valueB - item.valueA) / span;
}

// The vacuum gauge's logarithmic scale.
double GaugeLog(double x) {
    // Zero or a negative value gets a huge negative but finite logarithm, so that no infinity or
    // NaN enters the slope.
    const double log = x > 0.0 ? std::log10(x) : -1e30;
    return 1.286 * log + 6.304;
}

// The slope of item 4's default points on the logarithmic scale: (13.852 - 7.59) / 100000, about
// 0.0000626 per count. The divisor is 175000 - 75000.
double GaugeNominal() {
    return (GaugeLog(740000.0) - GaugeLog(10.0)) / 100000.0;
}

double GaugeSlope(const CCalData::SItem& item) {
    const double span = Unsigned(item.countB) - Unsigned(item.countA);
    return span == 0.0 ? 0.0 : (GaugeLog(item.valueB) - GaugeLog(item.valueA)) / span;
}

// These six items share the same default points, nominal slope and descriptor.
bool IsCapItem(int item) {
    return (item >= 0 && item <= 3) || item == 7 || item == 8;
}

// The descriptor the item's values are shown through; none for item 11.
CStr FormatValue(int item, double value) {
    if (IsCapItem(item))
        return DCapCal(value).FormatForDisplay();
    switch (item) {
    case 4:
        return DVacuumGaugeCal(value).FormatForDisplay();
    case 5:
        return DLPCal(value).FormatForDisplay();
    case 6:
        return DServoCal(value).FormatForDisplay();
    case 9:
    case 10:
        return DHPCal(value).FormatForDisplay();
    case CCalData::kThermometerItem:
        return DHGTemperatureCal(value).FormatForDisplay();
    default:
        return CStr();
    }
}

CStr UnitsLabel(int item) {
    if (IsCapItem(item))
        return DCapCal().GetUnitsLabel();
    switch (item) {
    case 4:
        return DVacuumGaugeCal().GetUnitsLabel();
    case 5:
        return DLPCal().GetUnitsLabel();
    case 6:
        return DServoCal().GetUnitsLabel();
    case 9:
    case 10:
        return DHPCal().GetUnitsLabel();
    case CCalData::kThermometerItem:
        return DHGTemperatureCal().GetUnitsLabel();
    default:
        return CStr();
    }
}

void ValueLine(std::u16string& out, UINT labelId, const CStr& value, const CStr& units) {
    out += u"    ";
    out += CStr(labelId).Value();
    out += value.Value();
    if (!units.IsEmpty()) {
        out += u' ';
        out += units.Value();
    }
    out += u"\r\n";
}

} // namespace

CCalData::CCalData(std::shared_ptr<CInstConfigT410> config, CCalDataNotify* observer)
    : m_config(std::move(config)) {
    // Without a configuration the own file stays empty: nothing is loaded here, and reads or
    // writes with a null spec return false.
    if (m_config)
        m_ownFile = m_config->GetCalibrationFileSpec();
    // Clear chooses values by the unit's range, so m_config must be set by now. It also provides
    // what remains if no file is read.
    Clear();
    // A unit without a file yet keeps the defaults; one whose file cannot be read is told.
    if (!m_ownFile.GetPath().IsEmpty() && m_ownFile.FileExists() && !ReadFromFile() &&
        !(m_config && m_config->IsDemoSerial()))
        PostUserMessage(CStr(FormatFromResource(kIdsReadFailed) % m_ownFile.GetCompactPath(kPathChars)));
    // Set last, because a successful ReadBody notifies and the observer should not be called while
    // this object is still being constructed.
    m_observer = observer;
}

CCalData::~CCalData() = default;

bool CCalData::IsHighRange() const {
    return m_config && IsHighRangeModel(m_config->GetModelCode());
}

// Resets points and dates without notifying the observer.
void CCalData::Clear() {
    for (int i = 0; i < kItemCount; ++i) {
        const SDefault& d = kDefaults[i];
        m_items[i] = SItem{d.countA, d.valueA, d.countB, d.valueB};
        m_dates[i].Clear();
    }
    m_items[9].valueB = IsHighRange() ? 5000.0 : 2750.0;
    m_items[10].valueB = IsHighRange() ? 30000.0 : 16500.0;
}

// A null spec stands for the unit's own file. The result can still have an empty path, which both
// callers check.
CFileSpec CCalData::Resolve(const CFileSpec& spec) const {
    return spec.IsNull() ? m_ownFile : spec;
}

void CCalData::SetIoHookForTest(TIoHook hook) {
    IoHook() = std::move(hook);
}

bool CCalData::ReadFromFile(const CFileSpec& spec) {
    const CFileSpec file = Resolve(spec);
    if (file.GetPath().IsEmpty() || !file.FileExists())
        return false;
    // A failed read clears the object; the snapshot brings back what it held.
    PushSnapshot();
    bool ok = false;
    {
        // The inner block closes the file before the snapshot is dealt with.
        CSubsetFile subsetFile(nullptr, file, CHubKey{0, file.GetPath()}, 3);
        ok = subsetFile.IsValid() && subsetFile.ReadSubset(*this, false) != 0;
    }
    if (!ok)
        RestoreSnapshot();
    // Runs after success and failure alike, so that each push is matched by one pop.
    PopSnapshot();
    return ok;
}

bool CCalData::WriteToFile(const CFileSpec& spec) {
    const CFileSpec file = Resolve(spec);
    if (file.GetPath().IsEmpty())
        return false;
    CSubsetFile subsetFile(nullptr, file, CHubKey{0, file.GetPath()}, 2);
    if (!subsetFile.IsValid() || subsetFile.IsReadOnly())
        return false;
    if (IoHook())
        subsetFile.SetIoHook(IoHook());
    // Commit is reached only when the whole subset was written.
    return subsetFile.WriteSubset(*this) && subsetFile.Commit();
}

// Parses into local arrays first and replaces the members only when all items and dates were read,
// so a short or damaged body leaves them unchanged and does not notify. Returns 1 on success, 0 on
// failure.
WORD CCalData::ReadBody(std::istream& is) {
    if (!NStream::CanRead(is, kBodySize - 1))
        return 0;
    std::array<SItem, kItemCount> items{};
    for (SItem& item : items)
        if (!NStream::Read(is, item.countA) || !NStream::Read(is, item.valueA) ||
            !NStream::Read(is, item.countB) || !NStream::Read(is, item.valueB))
            return 0;
    std::array<CDateTime, kItemCount> dates;
    for (CDateTime& date : dates)
        if (!date.Read(is))
            return 0;
    m_items = items;
    m_dates = dates;
    NotifyObserver();
    return 1;
}

// All items go first, then all dates, in the field order ReadBody expects; change the two
// together.
WORD CCalData::WriteBody(std::ostream& os) {
    for (const SItem& item : m_items) {
        NStream::Write(os, item.countA);
        NStream::Write(os, item.valueA);
        NStream::Write(os, item.countB);
        NStream::Write(os, item.valueB);
    }
    for (const CDateTime& date : m_dates)
        date.Write(os);
    // One check at the end is enough, since a stream that has failed stays failed.
    return os ? 1 : 0;
}

void CCalData::NotifyObserver() {
    if (m_observer)
        m_observer->OnCalDataChanged();
}

CDateTime CCalData::GetDate(int item) const {
    if (IsItem(item))
        return m_dates[item];
    CDateTime none;
    none.Clear();
    return none;
}

bool CCalData::HasDate(int item) const {
    return IsItem(item) && !m_dates[item].IsNull();
}

// Gives 0 for an item without a date, which SetDate turns back into no date.
std::int64_t CCalData::GetDateSeconds(int item) const {
    return HasDate(item) ? static_cast<std::int64_t>(m_dates[item].GetTime64()) : 0;
}

void CCalData::SetDate(int item, std::int64_t seconds) {
    if (!IsItem(item))
        return;
    if (seconds <= 0)
        m_dates[item].Clear();
    else
        m_dates[item].SetTime64(static_cast<std::time_t>(seconds));
}

// Point 1 is B, while 0 and 2 both mean A; GetValue and SetPoint number the points the same way.
// Another point or an unknown item gives 0.
std::int32_t CCalData::GetCounts(int item, int point) const {
    if (!IsItem(item))
        return 0;
    switch (point) {
    case 0:
    case 2:
        return m_items[item].countA;
    case 1:
        return m_items[item].countB;
    default:
        return 0;
    }
}

double CCalData::GetValue(int item, int point) const {
    if (!IsItem(item))
        return 0.0;
    switch (point) {
    case 0:
    case 2:
        return m_items[item].valueA;
    case 1:
        return m_items[item].valueB;
    default:
        return 0.0;
    }
}

// Changes counts and value together and ignores an unknown item or point. It neither sets the
// item's date nor notifies the observer.
void CCalData::SetPoint(int item, int point, std::int32_t counts, double value) {
    if (!IsItem(item))
        return;
    if (point == 0 || point == 2) {
        m_items[item].countA = counts;
        m_items[item].valueA = value;
    } else if (point == 1) {
        m_items[item].countB = counts;
        m_items[item].valueB = value;
    }
}

// An unknown item yields a shared all-zero item, so the reference is valid in either case.
const CCalData::SItem& CCalData::GetItem(int item) const {
    static const SItem none{};
    return IsItem(item) ? m_items[item] : none;
}

CStr CCalData::GetItemName(int item) const {
    if (item == 10)
        return CStr(IsHighRange() ? kIdsHighRangeName : kIdsLowRangeName);
    if (!IsItem(item))
        return CStr();
    return CStr(static_cast<UINT>(kIdsItemNameBase + item));
}

// How far the item's line is shifted from the nominal one, near 0 at the defaults. Returns false
// and leaves offset untouched for item 11 or an unknown item.
bool CCalData::GetOffset(int item, double& offset) const {
    if (!IsItem(item) || item == 11)
        return false;
    const SItem& it = m_items[item];
    const double k = Slope(it);
    // The nominal point B value, as set by Clear. Only the branches for items 9 and 10 use it.
    const double w = IsHighRange() ? (item == 9 ? 5000.0 : 30000.0) : (item == 9 ? 2750.0 : 16500.0);
    if (IsCapItem(item)) {
        // The negated value of the line at zero counts. With the default points but valueB raised
        // to 151, k is 136 / 76032 and the offset 151.11 - 151, about 0.11.
        offset = Unsigned(it.countB) * k - it.valueB;
    } else if (item == 4) {
        const double n = GaugeNominal();
        // Takes the negated intercept on the logarithmic scale, converts it back with the inverse
        // of GaugeLog, and subtracts the same figure for the default points.
        offset =
            std::pow(10.0, (Unsigned(it.countB) * GaugeSlope(it) - GaugeLog(it.valueB) - 6.304) / 1.286) -
            std::pow(10.0, (175000.0 * n - GaugeLog(740000.0) - 6.304) / 1.286);
    } else if (item == 5) {
        offset = Unsigned(it.countB) * k - it.valueB - kLPZero;
    } else if (item == 6) {
        // The count at which the line crosses zero, about 0.66 at the defaults. A zero slope has
        // no such crossing, and the test avoids dividing by it.
        const double b = k == 0.0 ? 0.0 : Unsigned(it.countB) - it.valueB / k;
        offset = (b * k - 33333.0) * kLPNominal + kServoZero;
    } else if (item == 9) {
        // The bracket is the same expression for the nominal line, 138492 being 155555 - 17063. In
        // the low range it is about 322.75. Item 10 works alike with 83294 = 100000 - 16706.
        offset = Unsigned(it.countB) * k - it.valueB - ((w - 14.3) / 138492.0 * 155555.0 - w);
    } else if (item == 10) {
        offset = Unsigned(it.countB) * k - it.valueB - ((w - 14.3) / 83294.0 * 100000.0 - w);
    } else {
        // The thermometer is judged by point A alone against a fixed scale; its point B is unused
        // and 0 by default.
        offset = Unsigned(it.countA) * kThermometerScale - it.valueA - kThermometerZero;
    }
    return true;
}

// The item's slope as a percentage of the nominal slope: 100 at the defaults, and about 100.74 for
// a cap item whose valueB is 151 instead of 150. Items 6, 11 and 12 have no gain; for them it
// returns false and leaves gain untouched.
bool CCalData::GetGain(int item, double& gain) const {
    if (!IsItem(item) || item == 6 || item >= 11)
        return false;
    const SItem& it = m_items[item];
    const double w = IsHighRange() ? (item == 9 ? 5000.0 : 30000.0) : (item == 9 ? 2750.0 : 16500.0);
    double nominal = kCapNominal;
    double slope = Slope(it);
    if (item == 4) {
        nominal = GaugeNominal();
        slope = GaugeSlope(it);
    } else if (item == 5) {
        nominal = kLPNominal;
    } else if (item == 9) {
        nominal = (w - 14.3) / 138492.0;
    } else if (item == 10) {
        nominal = (w - 14.3) / 83294.0;
    }
    gain = slope * 100.0 / nominal;
    return true;
}

// Appends name, date, points, offset and gain as far as the item has them. Item 6 shows no points
// or gain, the thermometer one point and no gain, and item 11 ends after its date without the
// closing blank line.
void CCalData::WriteItemReport(std::u16string& out, int item) const {
    if (!IsItem(item))
        return;
    out += GetItemName(item).Value();
    out += u"\r\n";
    if (!HasDate(item)) {
        out += CStr(kIdsNoDate).Value();
    } else {
        CDateTime date = m_dates[item];
        out += CStr(kIdsDate).Value();
        out += date.FormatDate().Value();
        out += u' ';
        out += date.FormatTime().Value();
    }
    out += u"\r\n";
    const CStr units = UnitsLabel(item);
    if (item == kThermometerItem) {
        ValueLine(out, kIdsValue, FormatValue(item, m_items[item].valueA), units);
    } else if (item != 6 && item != 11) {
        ValueLine(out, kIdsValueA, FormatValue(item, m_items[item].valueA), units);
        ValueLine(out, kIdsValueB, FormatValue(item, m_items[item].valueB), units);
    }
    if (item == 11)
        return;
    double offset = 0.0;
    // The result needs no check, because item 11 and unknown items have already returned.
    GetOffset(item, offset);
    ValueLine(out, kIdsOffset, FormatValue(item, offset), units);
    double gain = 0.0;
    if (GetGain(item, gain))
        ValueLine(out, kIdsGain, DPercentScale(gain).FormatForDisplay(), DPercentScale().GetUnitsLabel());
    out += u"\r\n";
}
