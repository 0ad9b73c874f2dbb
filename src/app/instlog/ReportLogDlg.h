#pragma once
// The dialog of the log report: the date the report starts on and where the report goes. The
// chosen date is remembered in the unit's INI section ("LogStartDate"); the destination is the
// log window's own, edited in place and put back as it was on Cancel.
#include "app/instlog/InstLogBase.h"
#include "app/instlog/InstLogReportServices.h"
#include "forms/views/MessageFormDlg.h"
#include "platform/controls/DateTimeCtrl.h"

#include <cstdint>
#include <memory>

class CSubEditor;

class CReportLogDlg : public CMessageFormDlg {
public:
    static constexpr UINT kTemplateId = 1267;
    static constexpr int kDateId = 1000;
    // 31 days: where the report starts the first time.
    static constexpr std::int64_t kDefaultLookBack = 2678400;
    inline static const CStr kStartDateKey{u"LogStartDate"};
    // The texts of the two date errors.
    static constexpr UINT kBadDateTextId = 2246;
    static constexpr UINT kUnusableDateTextId = 2247;

    CReportLogDlg(CWnd* parent, UINT templateId, NInstLog::IReportDestination* destination,
                  NInstLog::UnitConfigPtr unit);

    // The date text "month/day/year" (each part read as a number up to its first non-digit) to
    // local midnight of that day, days past the month's end running on into the next month. 0 and
    // the start when it can be used, else the text of the error.
    static UINT ParseStartDate(const CStr& text, std::int64_t& start);

    BOOL OnInitDialog() override;
    // The date check: a bad date keeps the dialog open with its error in the status bar.
    bool CanCloseWithOK() override;
    // Puts the window's destination back as it was when the dialog opened.
    bool CanCancel() override;

    // Local seconds since 1970; 0 until chosen or read from the settings.
    std::int64_t GetStartTime() const { return m_start; }
    CDateTimeCtrl* GetDatePicker() { return m_picker.GetSafeHwnd() ? &m_picker : nullptr; }
    const CStr& GetDateError() const { return m_dateError; }

private:
    void ShowStartTime();

    std::int64_t m_start = 0;
    CDateTimeCtrl m_picker;
    NInstLog::IReportDestination* m_destination;
    std::unique_ptr<NInstLog::IReportDestination> m_original;
    NInstLog::UnitConfigPtr m_unit;
    // Owned by the form.
    CSubEditor* m_destinationEditor = nullptr;
    CStr m_dateError;
};
