#pragma once
// The window of one unit's event log: a row of category boxes (and a field for further category
// numbers), a list of at most 1,000 lines, newest on top, a field and button that add a message
// to the log, and a button that reports the log from a chosen date. It observes the log, so new
// entries appear at once, and keeps its settings in the unit's state file, written on every change.
#include "app/instlog/InstLogBase.h"
#include "app/instlog/InstLogViewFactory.h"
#include "app/instlog/InstLogViewSettings.h"
#include "forms/fields/MMTextEditField.h"
#include "forms/views/MMView.h"

#include <cstdint>
#include <memory>

class CMMButtonField;
class CMMCheckField;
class CMMListBoxField;

class CInstLogView : public CMMView, public NInstLog::CObserver, public CMMFieldActionOwner {
public:
    static constexpr int kMaxLines = 1000;
    static constexpr int kBoxCount = CInstLogViewSettings::kBoxCount;
    static constexpr int kFirstBoxId = 100;
    static constexpr int kReportButtonId = 107;
    static constexpr int kExtraCommandId = 108;
    static constexpr int kListId = 109;
    static constexpr int kAddButtonId = 110;
    static constexpr int kMessageId = 111;
    static constexpr int kOtherCategoriesId = 112;
    static constexpr int kMaxMessageLength = 128;
    // Box i shows string kFirstBoxTextId + i.
    static constexpr UINT kFirstBoxTextId = 2232;
    // Category c (0 to 5) is named by string kFirstCategoryNameId + c; higher ones as Message.
    static constexpr UINT kFirstCategoryNameId = 2239;
    static constexpr int kLastNamedCategory = 5;
    static constexpr UINT kMessageNameId = 2241;
    // The kind of the line that stands for records that cannot be read.
    static constexpr UINT kDamagedNameId = 2828;
    static constexpr UINT kReportTextId = 2238;
    static constexpr UINT kAddTextId = 2266;

    // The window is made on the frame at once and observes the log until it goes. boxBits says
    // which of the six boxes are shown; a hidden box is off whatever the stored settings say. With
    // an extra command the window offers it as button 108.
    CInstLogView(CMMViewFrame* frame, const RECT& rect, NInstLog::CInstLogBase* log,
                 NInstLog::UnitConfigPtr unit, unsigned boxBits, bool numberColumn,
                 InstLogViewCommandPtr extraCommand = nullptr);
    ~CInstLogView() override;

    // The list line of one entry, appended (Refill) or put on top (a new entry); at 1,000 lines an
    // appended line is dropped and a line on top pushes the last one out.
    void FormatLine(int category, const CStr& text, CDateTime time, bool append);
    // Rebuilds the filter from the boxes and the typed categories and lists the newest 1,000
    // entries it admits.
    void Refill();
    void OnEntry(const NInstLog::SEntry& entry) override;
    void Layout();
    // "*" anywhere: only the other-messages wildcard. "a-b": the (sorted) range, kept but not
    // selecting. Other numbers above 0: categories, each once.
    static void ParseOtherCategories(const CStr& text, NInstLog::SFilter& filter);

    // Runs the report dialog and, on OK, the report.
    void OnReport();
    // Reports every admitted entry from start (local seconds) up to now to the window's destination:
    // the newest 8,000 for a file, 10,000 otherwise.
    void RunReport(std::int64_t start);
    // The report's columns, as RunReport hands them on.
    NInstLog::SLogReportColumns MakeReportColumns(std::int64_t start);

    // Enter in the other-categories field.
    bool IsActionEnabled() override { return true; }
    void RunAction() override { OnOtherCategoriesKey(); }

    void OnCategoryChanged();
    void OnOtherCategoriesChanged();
    void OnOtherCategoriesKey();
    void OnAddMessage();
    void OnMessageTextChanged();

    void OnSizeHook(UINT type, int cx, int cy) override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

    WORD GetBoxState(int box) const { return m_settings.boxes[static_cast<std::size_t>(box)]; }
    const NInstLog::SFilter& GetFilter() const { return m_filter; }
    const CStr& GetOtherCategories() const { return m_settings.otherCategories; }
    // Whether the settings are kept in the state file.
    bool IsBound() const { return m_bound; }
    NInstLog::IReportDestination* GetDestination() const { return m_destination.get(); }
    CMMListBoxField* GetList() const { return m_list; }
    // Button 108, or null without an extra command.
    CMMButtonField* GetExtraButton() const { return m_extraButton; }
    bool HasNumberColumn() const { return m_numberColumn; }
    const NInstLog::UnitConfigPtr& GetUnit() const { return m_unit; }
    CFileSpec GetStateFileSpec() const;
    int GetMinWidth() const { return m_minWidth; }
    int GetMinHeight() const { return m_minHeight; }

private:
    INT OnBoxClicked(zEvent* event);
    INT OnOtherCommitted(zEvent* event);
    INT OnMessageChanged(zEvent* event);
    INT OnAddClicked(zEvent* event);
    INT OnReportClicked(zEvent* event);
    INT OnExtraClicked(zEvent* event);

    void StopObserving();
    void CreateCategoryBox(int box);
    void CreateControls();
    bool ReadSettings();
    bool WriteSettings();
    void SaveSettings();
    CStr LineText(int category, const CStr& text, CDateTime time) const;
    static CStr CategoryName(int category);

    NInstLog::CInstLogBase* m_log;
    NInstLog::UnitConfigPtr m_unit;
    std::unique_ptr<NInstLog::IReportDestination> m_destination;
    CInstLogViewSettings m_settings;
    CStr m_message;
    unsigned m_boxBits;
    bool m_numberColumn;
    InstLogViewCommandPtr m_extraCommand;
    bool m_bound = false;
    bool m_observing = false;
    NInstLog::SFilter m_filter;
    CMMCheckField* m_boxes[kBoxCount] = {};
    short m_boxValues[kBoxCount] = {};
    CMMTextEditFieldWndMsg* m_other = nullptr;
    CMMTextEditField* m_messageField = nullptr;
    CMMListBoxField* m_list = nullptr;
    CMMButtonField* m_reportButton = nullptr;
    CMMButtonField* m_addButton = nullptr;
    CMMButtonField* m_extraButton = nullptr;
    int m_minWidth = 0;
    int m_minHeight = 0;
};
