/*
 * Runs the dialog that sets a report's destination and first day. The destination is edited in
 * place, so the constructor clones it first and CanCancel copies the clone back. OnInitDialog
 * swaps the template's date placeholder for a picker and preloads it with the start stored for the
 * unit. CanCloseWithOK turns the picked date into local seconds and stores that start as decimal
 * text for the next opening.
 */
#include "app/instlog/ReportLogDlg.h"

#include "forms/editors/SubEditor.h"
#include "forms/fields/MMField.h"
#include "forms/views/DialogFont.h"
#include "platform/runtime/Clock.h"

#include <ctime>
#include <string>

namespace {

// The number at the start of the text, as the C library's atoi reads it: blanks, a sign, digits.
long long LeadingNumber(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    long long value = 0;
    // The cap leaves room for one more multiplication by ten, so a long digit run cannot overflow.
    // Reading stops at the first non-digit: "12/05" gives 12.
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = std::min<long long>(value * 10 + (text[i] - u'0'), 1'000'000'000'000'000LL);
    return negative ? -value : value;
}

SYSTEMTIME ToSystemTime(std::time_t time) {
    std::tm local{};
    localtime_r(&time, &local);
    SYSTEMTIME result;
    // The C library counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    result.wYear = static_cast<WORD>(local.tm_year + 1900);
    result.wMonth = static_cast<WORD>(local.tm_mon + 1);
    result.wDayOfWeek = static_cast<WORD>(local.tm_wday);
    result.wDay = static_cast<WORD>(local.tm_mday);
    result.wHour = static_cast<WORD>(local.tm_hour);
    result.wMinute = static_cast<WORD>(local.tm_min);
    result.wSecond = static_cast<WORD>(local.tm_sec);
    result.wMilliseconds = 0;
    return result;
}

// The picker's date as "MM/dd/yyyy".
CStr DateText(const SYSTEMTIME& time) {
    char text[32];
    std::snprintf(text, sizeof text, "%02u/%02u/%04u", static_cast<unsigned>(time.wMonth),
                  static_cast<unsigned>(time.wDay), static_cast<unsigned>(time.wYear));
    const std::string narrow(text);
    return CStr(std::u16string(narrow.begin(), narrow.end()));
}

CStr Decimal(long long value) {
    const std::string digits = std::to_string(value);
    return CStr(std::u16string(digits.begin(), digits.end()));
}

} // namespace

CReportLogDlg::CReportLogDlg(CWnd* parent, UINT templateId, NInstLog::IReportDestination* destination,
                             NInstLog::UnitConfigPtr unit)
    : CMessageFormDlg(parent, templateId), m_destination(destination), m_unit(std::move(unit)) {
    if (!m_destination)
        return;
    m_original = m_destination->Clone();
    m_destinationEditor = m_destination->CreateSubEditor(this);
}

// Returns 0 and sets start, or returns the id of an error text and leaves start alone.
// "03/15/2024" gives local midnight at the start of 15 March 2024.
UINT CReportLogDlg::ParseStartDate(const CStr& text, std::int64_t& start) {
    const std::u16string_view value = text.Value();
    const std::size_t first = value.find(u'/');
    // A missing slash leaves the parts behind it at 0, which the range check below rejects.
    const std::size_t second = first == std::u16string_view::npos ? first : value.find(u'/', first + 1);
    const long long month = LeadingNumber(value.substr(0, first));
    const long long day = first == std::u16string_view::npos ? 0 : LeadingNumber(value.substr(first + 1));
    const long long year = second == std::u16string_view::npos ? 0 : LeadingNumber(value.substr(second + 1));
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31)
        return kBadDateTextId;
    std::tm local{};
    local.tm_year = static_cast<int>(year - 1900);
    local.tm_mon = static_cast<int>(month - 1);
    local.tm_mday = static_cast<int>(day);
    // With -1 mktime works out itself whether daylight saving applies on that date; a fixed 0
    // would move summer dates by an hour.
    local.tm_isdst = -1;
    const std::time_t time = std::mktime(&local);
    if (time == static_cast<std::time_t>(-1))
        return kUnusableDateTextId;
    start = static_cast<std::int64_t>(time);
    return 0;
}

BOOL CReportLogDlg::OnInitDialog() {
    const BOOL result = CMessageFormDlg::OnInitDialog();
    if (m_destinationEditor)
        m_destinationEditor->Refresh();
    if (CWnd* placeholder = GetDlgItem(kDateId)) {
        CRect rect;
        // The rectangle must be read before the placeholder is destroyed; the picker then takes
        // over its place and its id.
        placeholder->GetWindowRect(&rect);
        ScreenToClient(&rect);
        placeholder->DestroyWindow();
        if (m_picker.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, this, kDateId)) {
            m_picker.SetFont(GetDialogFont(), TRUE);
            // Today is only the first setting; a start stored for the unit replaces it below.
            m_picker.SetTime(ToSystemTime(NPlatform::CurrentClock().Now()));
        }
    }
    if (m_unit) {
        const std::time_t now = NPlatform::CurrentClock().Now();
        CStr stored;
        m_unit->ReadUnitString(kStartDateKey, stored,
                               Decimal(static_cast<long long>(now) - kDefaultLookBack));
        // Text without a leading number reads as 0, and the picker then keeps today.
        const long long value = LeadingNumber(stored.Value());
        if (value > 0) {
            m_start = value;
            ShowStartTime();
        }
    }
    return result;
}

void CReportLogDlg::ShowStartTime() {
    if (m_picker.GetSafeHwnd())
        m_picker.SetTime(ToSystemTime(static_cast<std::time_t>(m_start)));
}

// Errors in the destination editor block OK before the date is looked at, so nothing is stored in
// that case.
bool CReportLogDlg::CanCloseWithOK() {
    if (m_destinationEditor && m_destinationEditor->HasAnyError())
        return false;
    SYSTEMTIME picked;
    // Without a picker, or without a date from it, today is used, so the dialog can still close.
    if (!m_picker.GetSafeHwnd() || !m_picker.GetTime(picked))
        picked = ToSystemTime(NPlatform::CurrentClock().Now());
    std::int64_t start = 0;
    // Going through the date text drops the time of day: a picker set to 15:40 gives midnight, so
    // the report covers the whole chosen day.
    const UINT error = ParseStartDate(DateText(picked), start);
    if (error != 0) {
        m_dateError = CStr(error);
        ShowStatusText(m_dateError);
        return false;
    }
    m_dateError.Empty();
    m_start = start;
    // A date before 1970 can give a negative start, which m_start keeps but the unit does not
    // store; OnInitDialog accepts only positive values.
    if (m_unit && m_start >= 0)
        m_unit->WriteUnitString(kStartDateKey, Decimal(m_start));
    return true;
}

bool CReportLogDlg::CanCancel() {
    // The contents are copied back into the same object, because the log window owns it and goes
    // on using it.
    if (m_destination && m_original)
        m_destination->CopyFrom(*m_original);
    return true;
}
