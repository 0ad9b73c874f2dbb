#pragma once
// The date picker ("SysDateTimePick32"): a date (with DTS_TIMEFORMAT a time of day) the user edits
// in place or, without DTS_UPDOWN, picks from a calendar that drops down. A change the user makes
// reaches the parent as DTN_DATETIMECHANGE; setting the value from code tells nobody. An optional
// range limits what can be chosen.
#include "platform/controls/CommonConst.h"
#include "platform/window/Wnd.h"

class CDateTimeCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // False for a date that does not exist.
    BOOL SetTime(const SYSTEMTIME& time);
    BOOL GetTime(SYSTEMTIME& time) const;
    // Either limit may be null (no limit on that side).
    BOOL SetRange(const SYSTEMTIME* minimum, const SYSTEMTIME* maximum);
};
