/*
 * Runs the date picker window on a QDateTimeEdit. CDateTimeCtrl turns its calls into DTM_*
 * messages, which DefProc applies to the widget after converting between SYSTEMTIME and QDateTime.
 * In the other direction, the widget's change signal reaches OnChanged, which sends
 * DTN_DATETIMECHANGE. Both directions share m_quiet, which keeps changes made by messages from
 * being reported as changes by the user.
 */
#include "platform/controls/DateTimeCtrl.h"

#include "platform/controls/ControlNotify.h"

#include <QDateTimeEdit>
#include <QPointer>

namespace NPlatform {
namespace {

// wDayOfWeek is ignored. A date that does not exist, such as 30 February or month 0, gives an
// invalid value, which DTM_SETSYSTEMTIME refuses.
QDateTime ToQDateTime(const SYSTEMTIME& time) {
    return QDateTime(QDate(time.wYear, time.wMonth, time.wDay),
                     QTime(time.wHour, time.wMinute, time.wSecond, time.wMilliseconds));
}

SYSTEMTIME FromQDateTime(const QDateTime& value) {
    SYSTEMTIME time;
    const QDate date = value.date();
    const QTime clock = value.time();
    time.wYear = static_cast<WORD>(date.year());
    time.wMonth = static_cast<WORD>(date.month());
    // Qt counts Monday as 1 to Sunday as 7, so the remainder changes only Sunday.
    time.wDayOfWeek = static_cast<WORD>(date.dayOfWeek() % 7); // Sunday is 0
    time.wDay = static_cast<WORD>(date.day());
    time.wHour = static_cast<WORD>(clock.hour());
    time.wMinute = static_cast<WORD>(clock.minute());
    time.wSecond = static_cast<WORD>(clock.second());
    time.wMilliseconds = static_cast<WORD>(clock.msec());
    return time;
}

class CDateTimeClass : public CWindowClass {
public:
    void CreateWidgets(SNative& n, QWidget* parentWidget) override {
        auto* edit = new TNativeWidget<QDateTimeEdit>(QDateTime::currentDateTime(), parentWidget);
        edit->setFocusPolicy(Qt::StrongFocus);
        // With m_guard as the context the connection ends with this object, so the lambda cannot
        // run on a dead this.
        QObject::connect(edit, &QDateTimeEdit::dateTimeChanged, &m_guard, [this] { OnChanged(); });
        m_edit = edit;
        n.outer = n.client = edit;
    }

    void ApplyStyle(SNative& n, DWORD old) override {
        CWindowClass::ApplyStyle(n, old);
        // DTS_TIMEFORMAT is two bits (0x0009) and shares 0x0001 with DTS_UPDOWN, so both must be
        // set. A plain non-zero test would take DTS_UPDOWN alone for a time picker.
        const bool timeOnly = (n.style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT;
        m_edit->setCalendarPopup(!timeOnly && (n.style & DTS_UPDOWN) == 0);
        m_edit->setDisplayFormat(timeOnly ? QStringLiteral("HH:mm:ss") : QStringLiteral("yyyy-MM-dd"));
    }

    LRESULT DefProc(SNative& n, UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
        case DTM_GETSYSTEMTIME: {
            auto* time = reinterpret_cast<SYSTEMTIME*>(lParam);
            if (!time)
                return GDT_ERROR;
            *time = FromQDateTime(m_edit->dateTime());
            return static_cast<LRESULT>(GDT_VALID);
        }
        case DTM_SETSYSTEMTIME: {
            const auto* time = reinterpret_cast<const SYSTEMTIME*>(lParam);
            if (wParam != GDT_VALID || !time)
                return FALSE;
            const QDateTime value = ToQDateTime(*time);
            if (!value.isValid())
                return FALSE;
            // setDateTime emits dateTimeChanged before it returns, so the count has to be raised
            // around the call.
            ++m_quiet;
            m_edit->setDateTime(value);
            --m_quiet;
            return TRUE;
        }
        case DTM_SETRANGE: {
            const auto* limits = reinterpret_cast<const SYSTEMTIME*>(lParam);
            if (!limits)
                return FALSE;
            ++m_quiet;
            // Each message replaces both limits: a side whose flag is missing loses its old limit.
            // New limits can also move the current value into range, hence the quiet count here
            // too.
            if (wParam & GDTR_MIN)
                m_edit->setMinimumDateTime(ToQDateTime(limits[0]));
            else
                m_edit->clearMinimumDateTime();
            if (wParam & GDTR_MAX)
                m_edit->setMaximumDateTime(ToQDateTime(limits[1]));
            else
                m_edit->clearMaximumDateTime();
            --m_quiet;
            return TRUE;
        }
        default:
            return CWindowClass::DefProc(n, msg, wParam, lParam);
        }
    }

    std::unique_ptr<CWnd> MakeOwnObject() const override { return std::make_unique<CDateTimeCtrl>(); }

private:
    // Runs on each change of the widget's value, but reports only those made while m_quiet is
    // zero. The handler may destroy the control, so no member is touched after NotifyStructure and
    // alive needs no check.
    void OnChanged() {
        if (m_quiet > 0)
            return;
        NMDATETIMECHANGE change;
        change.dwFlags = static_cast<DWORD>(GDT_VALID);
        change.st = FromQDateTime(m_edit->dateTime());
        bool alive = false;
        NotifyStructure(m_edit, change.hdr, DTN_DATETIMECHANGE, alive);
    }

    QObject m_guard;
    // Turns null by itself when the widget is deleted.
    QPointer<QDateTimeEdit> m_edit;
    // Above zero while a message is changing the widget.
    int m_quiet = 0;
};

} // namespace

std::unique_ptr<CWindowClass> MakeDateTimeClass() {
    return std::make_unique<CDateTimeClass>();
}

} // namespace NPlatform

BOOL CDateTimeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(0, u"SysDateTimePick32", u"", style, rect, parent, id);
}

BOOL CDateTimeCtrl::SetTime(const SYSTEMTIME& time) {
    return static_cast<BOOL>(SendMessage(DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time)));
}

// Success is GDT_VALID, which is 0, so the answer is compared; a plain cast to BOOL would turn
// success into FALSE.
BOOL CDateTimeCtrl::GetTime(SYSTEMTIME& time) const {
    return const_cast<CDateTimeCtrl*>(this)->SendMessage(
               DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time)) == static_cast<LRESULT>(GDT_VALID)
               ? TRUE
               : FALSE;
}

// A null pointer removes the limit on that side. With only a minimum given, which is 1, so DefProc
// sets the minimum and clears the maximum.
BOOL CDateTimeCtrl::SetRange(const SYSTEMTIME* minimum, const SYSTEMTIME* maximum) {
    SYSTEMTIME limits[2];
    WPARAM which = 0;
    if (minimum) {
        limits[0] = *minimum;
        which |= GDTR_MIN;
    }
    if (maximum) {
        limits[1] = *maximum;
        which |= GDTR_MAX;
    }
    return static_cast<BOOL>(SendMessage(DTM_SETRANGE, which, reinterpret_cast<LPARAM>(limits)));
}
