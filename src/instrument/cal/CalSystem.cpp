/*
 * Keeps one unit's calibration consistent between the data in memory, its file, the instrument and
 * the configuration's dates. LoadCalibrationData has to run first, because without data most
 * methods return at once; sending also needs ConnectToInstrument. A change usually goes into the
 * data, then through OnCalDataChanged, which refreshes the configuration and tells the observers,
 * then into the file and, where the unit must follow, into a download. What the unit reports comes
 * back through the callbacks at the end or through the merge. Undo points are snapshots held by
 * the data.
 */
#include "instrument/cal/CalSystem.h"

#include "app/instlog/InstLogBase.h"
#include "core/runtime/UserMessage.h"
#include "core/units/Formatter.h"
#include "core/units/UnitFamilies.h"
#include "instrument/InstConfigT410.h"
#include "instrument/Instrument.h"
#include "link/RecordBytes.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cerrno>

using NRecordBytes::Load;
using NRecordBytes::Store;

namespace {

constexpr UINT kPointSize = CCommManual::kCalPointSize;
constexpr UINT kServoSize = CCommManual::kServoItemSize;
// Item 10 on high-range units reads below this many counts at 60000 in the pressure unit;
// low-range units above it at 60000 and below it at 33000.
constexpr double kPlausibleCounts = 200000.0;

// A default-constructed CDateTime holds the current time, which is why code that wants no date has
// to call Clear on it.
std::int64_t Now() {
    return static_cast<std::int64_t>(CDateTime().GetTime64());
}

// Counts are stored signed but compared as unsigned 32-bit numbers: a stored -1 counts as
// 4294967295, not as a value below zero.
double Unsigned(std::int32_t counts) {
    return static_cast<double>(static_cast<std::uint32_t>(counts));
}

} // namespace

// ---------------------------------------------------------------------------------------------

CCalSystemNotify::CCalSystemNotify(CCalSystem* system) : m_system(system) {
    if (m_system)
        m_system->m_observers.push_back(this);
}

// The pointer is null when the system was destroyed first; there is then no list left to leave.
CCalSystemNotify::~CCalSystemNotify() {
    if (m_system)
        std::erase(m_system->m_observers, this);
}

// ---------------------------------------------------------------------------------------------

CCalSystem::CCalSystem(std::shared_ptr<CInstConfigT410> config) : m_config(std::move(config)) {}

CCalSystem::~CCalSystem() {
    // Observers may outlive the system. Clearing their back pointers keeps their destructors from
    // erasing themselves from a list that no longer exists.
    for (CCalSystemNotify* observer : m_observers)
        observer->m_system = nullptr;
    m_observers.clear();
    CManualSnk::Detach();
    CCommOperationNotify::Detach();
    if (m_data)
        m_data->SetObserver(nullptr);
}

void CCalSystem::LoadCalibrationData() {
    // A notification sent while the constructor reads the file arrives before m_data holds the new
    // object, so it cannot announce the new data. The explicit call after it does.
    m_data = std::make_unique<CCalData>(m_config, this);
    OnCalDataChanged();
    m_data->WriteToFile();
}

void CCalSystem::ConnectToInstrument(CInstrument* poller, NInstLog::CInstLogBase* log) {
    // A null poller is accepted: GetManualChannel then returns null and every send reports
    // failure.
    m_poller = poller;
    m_log = log;
    if (!m_poller)
        return;
    CCommOperationNotify::Attach(m_poller->GetOperation());
    CManualSnk::Attach(m_poller->GetManual());
}

CCommManual* CCalSystem::GetManualChannel() const {
    return m_poller ? m_poller->GetManual() : nullptr;
}

CStr CCalSystem::GetUnitName() const {
    return m_config ? m_config->GetDisplayName() : CStr();
}

bool CCalSystem::IsFourPort() const {
    return m_config && IsFourPortModel(m_config->GetModelCode());
}

bool CCalSystem::IsHighRange() const {
    return m_config && IsHighRangeModel(m_config->GetModelCode());
}

SFullCal CCalSystem::BuildBlock() const {
    SFullCal block;
    if (!m_data)
        return block;
    for (int item = 0; item < kItemCount; ++item) {
        block.SetDate(item, static_cast<std::int32_t>(m_data->GetDateSeconds(item)));
        block.SetPoint(item, 0, m_data->GetCounts(item, 0), m_data->GetValue(item, 0));
        // The thermometer has one point, so its second point in the block keeps the block's
        // initial content.
        if (item != CCalData::kThermometerItem)
            block.SetPoint(item, 1, m_data->GetCounts(item, 1), m_data->GetValue(item, 1));
    }
    block.SetFourPortFlag(IsFourPort() ? 1 : 0);
    return block;
}

bool CCalSystem::DownloadCalibration() {
    CCommManual* manual = GetManualChannel();
    const SFullCal block = BuildBlock();
    // A missing channel and a refused send end alike, in the message to the operator and false.
    if (manual && manual->SendCalibrationBlock(block.data()))
        return true;
    PostUserMessage(CStr(FormatFromResource(kIdsDownloadFailed) % GetUnitName()));
    return false;
}

// For each item the later date decides which side is copied: block 200 against PC 100 updates the
// PC data, block 100 against PC 200 updates the block. With equal dates but different numbers the
// PC data win. The two flags are only ever raised here, so the caller must set them to false
// beforehand.
void CCalSystem::MergeInstrumentCalibration(SFullCal& block, bool& blockChanged, bool& dataChanged,
                                            bool force) {
    if (!m_data)
        return;
    for (int item = 0; item < kItemCount; ++item) {
        const bool twoPoint = item != CCalData::kThermometerItem;
        // The unit calibrated the item without knowing the time: it is dated now.
        if (twoPoint && block.IsDateUnset(item)) {
            // Dated now, the item is normally later than the PC's date, so the comparison below
            // takes over the unit's values.
            block.SetDate64(item, Now());
            dataChanged = true;
        }
        const std::int64_t blockDate = block.GetDate(item);
        const std::int64_t pcDate = m_data->GetDateSeconds(item);
        const int points = twoPoint ? 2 : 1;
        if (blockDate > pcDate) {
            for (int point = 0; point < points; ++point)
                m_data->SetPoint(item, point, block.GetCounts(item, point), block.GetValue(item, point));
            m_data->SetDate(item, blockDate);
            dataChanged = true;
            // Both sides now agree on this item, so the block needs no change for it.
            continue;
        }
        // Counts and values are compared exactly, and the loop stops at the first difference. An
        // older block date makes the item differ without looking at its points.
        bool same = blockDate == pcDate;
        for (int point = 0; point < points && same; ++point)
            same = block.GetCounts(item, point) == m_data->GetCounts(item, point) &&
                   block.GetValue(item, point) == m_data->GetValue(item, point);
        // With force, an identical item is written into the block again too, which raises
        // blockChanged and so makes the caller send the block back.
        if (same && !force)
            continue;
        block.SetDate(item, static_cast<std::int32_t>(pcDate));
        for (int point = 0; point < points; ++point)
            block.SetPoint(item, point, m_data->GetCounts(item, point), m_data->GetValue(item, point));
        blockChanged = true;
    }
    OnCalDataChanged();
    m_data->WriteToFile();
}

// Judges item 10 by extending the line through its two points, and item 9 by the value of point B
// alone. Implausible items get substitute points in memory only; this method neither writes the
// file nor calls OnCalDataChanged. Without data there is nothing to object to and the result is
// true.
bool CCalSystem::CheckHighPressureCalibration() {
    if (!m_data)
        return true;
    const bool high = IsHighRange();
    bool plausible = true;
    const CCalData::SItem hp = m_data->GetItem(10);
    // Point B must lie above point A. This also keeps the slope's divisor from being zero, as with
    // two values of 0, and rejects values that are not numbers.
    bool ok10 = hp.valueB > hp.valueA;
    if (ok10) {
        const double slope = (Unsigned(hp.countB) - Unsigned(hp.countA)) / (hp.valueB - hp.valueA);
        auto counts = [&](double p) { return Unsigned(hp.countA) + (p - hp.valueA) * slope; };
        // The substitute points below pass this test themselves. High range: 100000 counts at
        // 30000 extend to about 183300 at 60000, below the limit. Low range: 100000 counts at
        // 16500 extend to about 319800 at 60000 and 183400 at 33000, one on each side of it.
        ok10 = high ? counts(60000.0) < kPlausibleCounts
                    : counts(60000.0) > kPlausibleCounts && counts(33000.0) < kPlausibleCounts;
    }
    if (!ok10) {
        m_data->SetPoint(10, 0, 16706, 14.3);
        m_data->SetPoint(10, 1, 100000, high ? 30000.0 : 16500.0);
        // Without a date the item makes IsCalibrationComplete return false, except on
        // demonstration units, and any dated item from the unit wins over it in a merge.
        m_data->SetDate(10, 0);
        plausible = false;
    }
    const double valueB9 = m_data->GetValue(9, 1);
    // The negated comparisons also catch a value that is not a number. Exactly 3500 fails for both
    // ranges, while the substitutes 5000 and 2750 pass.
    if (high ? !(valueB9 > 3500.0) : !(valueB9 < 3500.0)) {
        m_data->SetPoint(9, 0, 17063, 14.3);
        m_data->SetPoint(9, 1, 155555, high ? 5000.0 : 2750.0);
        m_data->SetDate(9, 0);
        plausible = false;
    }
    return plausible;
}

bool CCalSystem::IsCalibrationComplete() const {
    if (m_config && m_config->IsDemoSerial())
        return true;
    if (!m_data)
        return false;
    const bool fourPort = IsFourPort();
    for (int item = 0; item < kItemCount; ++item) {
        // Items 2, 3 and 8 count only on four-port models, and item 11 never does. The servo, item
        // 6, is required here although OnCalDataChanged leaves it out of the last calibration
        // date.
        if (item == 11 || (!fourPort && (item == 2 || item == 3 || item == 8)))
            continue;
        if (!m_data->HasDate(item))
            return false;
    }
    return true;
}

bool CCalSystem::ImportCalibrationFile(const CFileSpec& file) {
    if (!m_data)
        return false;
    // Taken before the read, so that the failure branch can put back the data as they were.
    SetUndoPoint();
    const bool ok = m_data->ReadFromFile(file);
    if (ok) {
        PostUserNotice(CStr(FormatFromResource(kIdsImported) % file.GetDisplayPath() % GetUnitName()));
    } else {
        PostUserMessage(CStr(FormatFromResource(kIdsImportFailed) % file.GetDisplayPath()));
        RestoreUndoPoint();
    }
    DiscardUndoPoint();
    // Runs after a failed import too and then sends the restored data. Its outcome does not affect
    // the result, which tells only whether the file was read.
    DownloadCalibration();
    return ok;
}

bool CCalSystem::ExportCalibrationFile(const CFileSpec& file) {
    if (!m_data)
        return false;
    if (m_data->WriteToFile(file)) {
        PostUserMessage(CStr(FormatFromResource(kIdsExported) % file.GetDisplayPath() % GetUnitName()));
        return true;
    }
    PostUserMessage(CStr(FormatFromResource(kIdsExportFailed) % file.GetDisplayPath()));
    return false;
}

bool CCalSystem::SaveCalibration() {
    if (!m_data || !m_data->WriteToFile())
        return false;
    // Only a save that reached the file is logged; having no log does not make the save fail.
    if (m_log)
        m_log->AddCalibrationEntry(CDateTime(), CStr(kIdsSaved), 0);
    return true;
}

void CCalSystem::ResetToDefaults() {
    if (!m_data)
        return;
    m_data->Clear();
    // With all dates cleared, this sets the configuration's last calibration date to none before
    // the file is written.
    OnCalDataChanged();
    m_data->WriteToFile();
    // Last: a failed download tells the operator in a box, after which nothing here is done.
    DownloadCalibration();
}

// Only sends the point; the calibration data and their file stay as they are. The type is checked
// first, so the default branch below can only mean type 2.
bool CCalSystem::SendCalibrationPoint(int type, const SCalPoint& point) {
    CCommManual* manual = GetManualChannel();
    if (!manual || type < 0 || type > 2)
        return false;
    // Layout: 32-bit time at 0, index at 8, counts at 12, value at 16. Bytes 4 to 7 are not
    // written and stay zero.
    std::array<BYTE, kPointSize> bytes{};
    Store<std::uint32_t>(bytes.data(), static_cast<std::uint32_t>(Now()));
    Store<std::int32_t>(bytes.data() + 8, point.index);
    Store<std::int32_t>(bytes.data() + 12, point.counts);
    Store<double>(bytes.data() + 16, point.value);
    switch (type) {
    case 0:
        return manual->SendCalPointType0(bytes.data());
    case 1:
        return manual->SendCalPointType1(bytes.data());
    default:
        return manual->SendCalPointType2(bytes.data());
    }
}

bool CCalSystem::SetServoCalibration(int item, const SServoPoints& points) {
    if (item != CCalData::kServoItem || !m_data)
        return false;
    // One time stamp serves both the message and the stored item, so the two sides do not get
    // dates a second apart, which a merge would take for a newer calibration.
    const std::int64_t now = Now();
    std::array<BYTE, kServoSize> bytes{};
    Store<std::int32_t>(bytes.data(), static_cast<std::int32_t>(now));
    Store<std::int32_t>(bytes.data() + 8, points.countsA);
    Store<std::int32_t>(bytes.data() + 12, points.countsB);
    Store<double>(bytes.data() + 16, points.valueA);
    Store<double>(bytes.data() + 24, points.valueB);
    CCommManual* manual = GetManualChannel();
    const bool sent = manual && manual->SendServoItem(bytes.data());
    // The result is stored and written even when the send failed; the return value is true only if
    // both steps worked.
    m_data->SetPoint(item, 0, points.countsA, points.valueA);
    m_data->SetPoint(item, 1, points.countsB, points.valueB);
    m_data->SetDate(item, now);
    OnCalDataChanged();
    const bool written = WriteOwnFile();
    return sent && written;
}

bool CCalSystem::WriteOwnFile() {
    // Successful calls need not reset errno, so an old error could otherwise be reported as the
    // reason. If the write fails without setting it, EIO stands in. The caller must have checked
    // m_data.
    errno = 0;
    if (m_data->WriteToFile())
        return true;
    PostFileErrorMessage(errno != 0 ? errno : EIO, m_data->GetOwnFile());
    return false;
}

bool CCalSystem::RevertToUndoPoint() {
    // Having no undo point counts as success: nothing is written or sent.
    if (!m_data || !m_data->HasSnapshot())
        return true;
    m_data->RestoreSnapshot();
    OnCalDataChanged();
    const bool written = WriteOwnFile();
    // A failed download tells the operator itself and does not change the result, which covers the
    // file only.
    DownloadCalibration();
    return written;
}

void CCalSystem::SetUndoPoint() {
    if (m_data)
        m_data->PushSnapshot();
}

// Restores memory only, without telling observers; RevertToUndoPoint also brings the file and the
// unit into line.
void CCalSystem::RestoreUndoPoint() {
    if (m_data && m_data->HasSnapshot())
        m_data->RestoreSnapshot();
}

void CCalSystem::DiscardUndoPoint() {
    if (m_data && m_data->HasSnapshot())
        m_data->PopSnapshot();
}

CDateTime CCalSystem::GetItemDate(int item) const {
    if (m_data)
        return m_data->GetDate(item);
    CDateTime none;
    none.Clear();
    return none;
}

std::int32_t CCalSystem::GetCounts(int item, int point) const {
    return m_data ? m_data->GetCounts(item, point) : 0;
}

double CCalSystem::GetValue(int item, int point) const {
    return m_data ? m_data->GetValue(item, point) : 0.0;
}

// The formatters are statics, so the returned reference stays valid after the call. Items without
// limits of their own, such as 6 and 11, and points that do not fit the item get the unitless
// fallback. The thermometer has its formatter only under point 2; asked for point 0 it gets the
// fallback as well.
const TFormatter<double>& CCalSystem::GetFormatter(int item, int point) const {
    const UnitExpression pf(Picofarad_T::Instance());
    const UnitExpression gauge(microMetersHg_T::Instance());
    const UnitExpression pressure(Pressure_T::Instance());
    static const TFormatter<double> capA = FixedFormatter(pf, 5.0, 50.0, 5.0, 6, 2);
    static const TFormatter<double> capB = FixedFormatter(pf, 100.0, 200.0, 200.0, 6, 2);
    static const TFormatter<double> gaugeA = FixedFormatter(gauge, 0.0, 20.0, 0.0, 6, 0);
    static const TFormatter<double> gaugeB = FixedFormatter(gauge, 500.0, 800000.0, 0.0, 6, 0);
    static const TFormatter<double> lpA = FixedFormatter(pressure, 0.0, 1.0, 0.0, 6, 2);
    static const TFormatter<double> lpB = FixedFormatter(pressure, 30.0, 50.0, 50.0, 6, 2);
    static const TFormatter<double> hp9A = FixedFormatter(pressure, 0.0, 100.0, 0.0, 7, 1);
    static const TFormatter<double> hp9BLow = FixedFormatter(pressure, 2000.0, 3000.0, 2800.0, 7, 1);
    static const TFormatter<double> hp9BOther = FixedFormatter(pressure, 4000.0, 5000.0, 5000.0, 7, 1);
    static const TFormatter<double> hp10A = FixedFormatter(pressure, 0.0, 5000.0, 0.0, 7, 1);
    static const TFormatter<double> hp10BLow = FixedFormatter(pressure, 28000.0, 33000.0, 0.0, 7, 1);
    static const TFormatter<double> hp10BOther = FixedFormatter(pressure, 28000.0, 60000.0, 0.0, 7, 1);
    static const TFormatter<double> thermometer =
        FixedFormatter(UnitExpression(Temperature_T::Instance()), 0.0, 100.0, 0.0, 5, 1);
    static const TFormatter<double> other = FixedFormatter(UnitExpression(), -1.0, 1.0, 0.0, 2, 0);
    // Without a configuration this is false, so point B of item 9 then gets 4000 to 5000 rather
    // than the low range's 2000 to 3000.
    const bool low = m_config && IsLowRangeModel(m_config->GetModelCode());
    const bool capItem = (item >= 0 && item <= 3) || item == 7 || item == 8;
    if (point == 0 || point == 1) {
        const bool a = point == 0;
        if (capItem)
            return a ? capA : capB;
        switch (item) {
        case 4:
            return a ? gaugeA : gaugeB;
        case 5:
            return a ? lpA : lpB;
        case 9:
            return a ? hp9A : (low ? hp9BLow : hp9BOther);
        case 10:
            return a ? hp10A : (low ? hp10BLow : hp10BOther);
        default:
            break;
        }
    }
    if (item == CCalData::kThermometerItem && point == 2)
        return thermometer;
    return other;
}

void CCalSystem::WriteCalibrationReport(std::u16string& out) const {
    if (!m_data)
        return;
    for (int item : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12})
        m_data->WriteItemReport(out, item);
}

void CCalSystem::OnCalDataChanged() {
    if (!m_data || !m_config)
        return;
    // The servo has a date of its own in the configuration, which is why the loop below skips item
    // 6.
    m_config->SetServoCalibrationDate(m_data->GetDate(CCalData::kServoItem));
    const bool fourPort = IsFourPort();
    CDateTime newest;
    newest.Clear();
    std::int64_t newestSeconds = 0;
    for (int item = 0; item < kItemCount; ++item) {
        if (item == 6 || item == 11 || (!fourPort && (item == 2 || item == 3 || item == 8)))
            continue;
        // One required item without a date voids the whole result: dates 100, 300 and 200 give
        // 300, but with one of them missing the configuration gets no date.
        if (!m_data->HasDate(item)) {
            newest.Clear();
            break;
        }
        const std::int64_t seconds = m_data->GetDateSeconds(item);
        if (newest.IsNull() || seconds > newestSeconds) {
            newest = m_data->GetDate(item);
            newestSeconds = seconds;
        }
    }
    m_config->SetLastCalibrationDate(newest);
    // An observer may leave while it is told: walk a copy and skip those gone.
    const std::vector<CCalSystemNotify*> observers = m_observers;
    // Only the pointer is compared before the call, so an observer already destroyed is never
    // touched. One that joins during the walk is not in the copy and first hears of the next
    // change.
    for (CCalSystemNotify* observer : observers)
        if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
            observer->OnCalibrationUpdated();
}

// Takes over no data itself; it only asks for the block, and does nothing if no requester was set.
void CCalSystem::OnCalibrationChanged() {
    if (m_requestBlock)
        m_requestBlock();
}

// Takes every item as the unit reports it, whatever the dates, unlike the merge. The pointer must
// cover SFullCal::kSize bytes.
void CCalSystem::OnCalibrationReadback(const BYTE* readback) {
    if (!readback || !m_data)
        return;
    SFullCal block;
    std::copy(readback, readback + SFullCal::kSize, block.bytes.begin());
    for (int item = 0; item < kItemCount; ++item) {
        m_data->SetPoint(item, 0, block.GetCounts(item, 0), block.GetValue(item, 0));
        if (item != CCalData::kThermometerItem)
            m_data->SetPoint(item, 1, block.GetCounts(item, 1), block.GetValue(item, 1));
        // A date of 0 or below leaves the item without a date.
        m_data->SetDate(item, block.GetDate(item));
    }
    OnCalDataChanged();
    m_data->WriteToFile();
}

void CCalSystem::OnCalibrationAccepted(const BYTE* accepted) {
    if (!accepted || !m_data)
        return;
    std::u16string list;
    for (std::size_t k = 0; k < kAcceptedItems.size(); ++k) {
        // Each flag is a 32-bit number, and zero means not accepted. The index is not the item
        // number: the flag at byte 24 has index 6 and stands for item 7, because the servo has no
        // flag.
        if (Load<std::int32_t>(accepted + 4 * k) != 0)
            continue;
        list += m_data->GetItemName(kAcceptedItems[k]).Value();
        list += u"\n";
    }
    // When everything was accepted, nothing is logged or shown.
    if (list.empty())
        return;
    const CStr text(FormatFromResource(kIdsNotAccepted) % CStr(list));
    if (m_log)
        m_log->AddCalibrationEntry(CDateTime(), text, 0);
    PostUserNotice(text);
}
