/*
 * Shows an instrument's event log in a window, with category boxes and a number field to choose
 * entries, a list of lines, and a field to add a message. Construction reads the stored settings,
 * makes the controls, fills the list and then registers with the log. A change of box or number
 * field goes into m_settings; Refill builds m_filter from them and reads the log anew, and the
 * settings are saved. New entries arrive through OnEntry, which checks them against the categories
 * of m_filter and puts them on top. StopObserving has to run before the window or the object goes.
 */
#include "app/instlog/InstLogView.h"

#include "app/instlog/InstLogReportServices.h"
#include "core/storage/StateFileRecord.h"
#include "core/text/CharFilter.h"
#include "forms/fields/MMButtonField.h"
#include "forms/fields/MMCheckField.h"
#include "forms/lists/MMListBoxField.h"
#include "forms/views/DialogFont.h"
#include "forms/views/MMViewFrame.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/WaitCursor.h"

#include <algorithm>

namespace {

constexpr int kTabStops[] = {0, 96, 160};
// The number shares the tab column of the category name, so only the stop of the text moves right,
// from 160 to 176.
constexpr int kTabStopsWithNumber[] = {0, 96, 176};
// Without LBS_USETABSTOPS the list would not expand the tabs that LineText puts between the
// columns.
constexpr DWORD kListStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP |
                             LBS_NOTIFY | LBS_USETABSTOPS | LBS_DISABLENOSCROLL;
constexpr DWORD kEditStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kButtonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
constexpr DWORD kBoxStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;

// A category box the view makes in its own window.
class CCategoryBox : public CMMCheckField {
public:
    CCategoryBox(CMMBaseView* owner, const RECT& rect, const CStr& text, int controlId, short* value)
        : CMMCheckField(controlId, value) {
        m_owner = owner;
        CWnd* parent = owner->GetWnd();
        if (CreateEx(0, u"Button", text.c_str(), kBoxStyle, rect, parent, static_cast<UINT>(controlId)))
            SetFont(GetDialogFont(), TRUE);
    }
};

// The text left-aligned in at least width characters.
CStr Padded(const CStr& text, int width) {
    CStr padded(text);
    // Text that is already wider is not cut: at width 14 a name of 9 characters gains 5 blanks,
    // one of 20 stays whole.
    if (padded.GetLength() < width)
        padded.Append(u' ', width - padded.GetLength());
    return padded;
}

int LineHeight() {
    const TEXTMETRIC& metrics = GetDialogTextMetrics();
    return metrics.tmHeight + metrics.tmExternalLeading;
}

int CharWidth() {
    return GetDialogTextMetrics().tmAveCharWidth;
}

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

// m_settings is given the raw pointer of m_destination, so the class must declare the destination
// first for it to exist by then.
CInstLogView::CInstLogView(CMMViewFrame* frame, const RECT& rect, NInstLog::CInstLogBase* log,
                           NInstLog::UnitConfigPtr unit, unsigned boxBits, bool numberColumn,
                           InstLogViewCommandPtr extraCommand)
    : CMMView(frame, rect), m_log(log), m_unit(std::move(unit)),
      m_destination(NInstLog::GetLogReportServices() ? NInstLog::GetLogReportServices()->MakeDestination()
                                                     : nullptr),
      m_settings(m_destination.get()), m_boxBits(boxBits), m_numberColumn(numberColumn),
      m_extraCommand(std::move(extraCommand)), m_filter(NInstLog::DefaultFilter()) {
    ReadSettings();
    // Writing back at once tests whether the state file can be written. If it cannot, or there is
    // no report destination, m_bound is false and SaveSettings does nothing for the life of the
    // view.
    m_bound = WriteSettings();
    if (!GetSafeHwnd())
        return;
    // The window stays hidden while its controls are made and the list is filled; it is shown
    // again just before Layout.
    ModifyStyle(WS_VISIBLE | WS_CLIPCHILDREN, 0);
    CreateControls();
    AttachFields();
    // The minimum size is summed up while the controls are made, so it can be set only after
    // CreateControls.
    if (CMMViewFrame* owner = GetFrame())
        owner->SetMinTrackRect(CRect(0, 0, m_minWidth, m_minHeight));
    Refill();
    ShowWindow(SW_SHOW);
    Layout();
    if (m_log) {
        // Registering comes last, so OnEntry finds the filter and the list ready. A view without a
        // window has returned above and is never registered.
        m_log->AddObserver(this);
        m_observing = true;
    }
}

CInstLogView::~CInstLogView() {
    StopObserving();
}

// Before anything else goes: the log must not reach a view that is half gone. The window goes
// while its unit, and so the log, still exists; the object itself may go later.
void CInstLogView::StopObserving() {
    if (m_log && m_observing)
        m_log->RemoveObserver(this);
    m_observing = false;
}

LRESULT CInstLogView::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The destructor calls StopObserving as well; m_observing turns whichever call comes second
    // into a no-op.
    if (msg == WM_DESTROY)
        StopObserving();
    return CMMView::WindowProc(msg, wParam, lParam);
}

CFileSpec CInstLogView::GetStateFileSpec() const {
    return m_unit ? m_unit->GetStateFileSpec() : CFileSpec();
}

bool CInstLogView::ReadSettings() {
    const EStateRecordRead read = ReadStateFileRecord(GetStateFileSpec(), m_settings);
    if (read == EStateRecordRead::kRead)
        return true;
    // A read that failed midway may have filled part of the record, so all of it is reset. With no
    // file there was nothing to read, and the settings stay as constructed.
    if (read != EStateRecordRead::kNoFile)
        m_settings.Clear();
    return false;
}

bool CInstLogView::WriteSettings() {
    if (!m_destination)
        return false;
    return WriteStateFileRecord(GetStateFileSpec(), m_settings);
}

void CInstLogView::SaveSettings() {
    if (m_bound)
        WriteSettings();
}

// Makes one category box, sized to its label, and loads its state from the settings. A box whose
// bit is missing from m_boxBits is still made, but hidden and switched off in the settings, so
// that a stored tick cannot select entries the user has no box to deselect.
void CInstLogView::CreateCategoryBox(int box) {
    const CStr text(static_cast<UINT>(kFirstBoxTextId + box));
    CClientDC dc(this);
    dc.SelectObject(GetDialogFont());
    const CSize extent = dc.GetTextExtent(text.Value());
    const int right = extent.cx + (box == 5 ? 33 : 48);
    const CRect rect(20, 20, right, extent.cy + 28);
    const auto index = static_cast<std::size_t>(box);
    const bool shown = (m_boxBits & (1u << box)) != 0;
    if (!shown)
        m_settings.boxes[index] = 0;
    // The field works on this short, not on the stored setting; stored values other than 1 count
    // as unticked.
    m_boxValues[box] = m_settings.boxes[index] == 1 ? 1 : 0;
    auto* field = new CCategoryBox(this, rect, text, kFirstBoxId + box, &m_boxValues[box]);
    if (!AddField(field))
        return;
    m_boxes[box] = field;
    if (!shown) {
        field->Hide();
        return;
    }
    field->Subscribe(this, &CInstLogView::OnBoxClicked, FIELD_EVENT_CLICK, 0, 0);
    // The box is right - 20 wide, so this adds its width and 8 pixels of space: a label 60 pixels
    // wide gives right = 108, a box of 88 and 96 more minimum width.
    m_minWidth += rect.right - 12;
}

// Makes the fields at provisional places; Layout moves them later, but keeps the width and height
// given here to the boxes and the number field. A field that AddField refuses leaves a null
// pointer behind, which is why the other methods test each pointer before use.
void CInstLogView::CreateControls() {
    for (int box = 0; box < kBoxCount; ++box)
        CreateCategoryBox(box);

    const int otherHeight = LineHeight() * 3 / 2;
    m_other = new CMMTextEditFieldWndMsg(this, CRect(20, 20, 200, otherHeight + 20), kEditStyle,
                                         kOtherCategoriesId, &m_settings.otherCategories, this,
                                         CInstLogViewSettings::kMaxOtherLength, EDIT_STYLE_MAY_BE_EMPTY);
    if (!AddField(m_other)) {
        m_other = nullptr;
    } else if (m_boxBits & (1u << 5)) {
        m_other->Subscribe(this, &CInstLogView::OnOtherCommitted, FIELD_EVENT_COMMITTED, 0, 0);
        // The field spans 20 to 200, and Layout keeps that width of 180.
        m_minWidth += 180;
    } else {
        m_other->Hide();
        m_settings.boxes[5] = 0;
    }

    const int buttonHeight = 2 * LineHeight();
    m_reportButton = new CMMButtonField(this, CRect(0, 0, 12 * CharWidth(), buttonHeight), kButtonStyle,
                                        CStr(kReportTextId), kReportButtonId, 0);
    if (AddField(m_reportButton)) {
        m_reportButton->Subscribe(this, &CInstLogView::OnReportClicked, FIELD_EVENT_CLICK, 0, 0);
        // Without report services there is no destination to send a report to, so the button stays
        // grey.
        m_reportButton->Enable(m_destination != nullptr);
    } else {
        m_reportButton = nullptr;
    }
    m_addButton = new CMMButtonField(this, CRect(0, 0, 20 * CharWidth(), buttonHeight), kButtonStyle,
                                     CStr(kAddTextId), kAddButtonId, 0);
    if (AddField(m_addButton)) {
        m_addButton->Subscribe(this, &CInstLogView::OnAddClicked, FIELD_EVENT_CLICK, 0, 0);
        // The message starts out empty; OnMessageTextChanged enables the button once there is
        // text.
        m_addButton->Enable(false);
    } else {
        m_addButton = nullptr;
    }
    if (m_extraCommand) {
        m_extraButton = new CMMButtonField(this, CRect(0, 0, 20 * CharWidth(), buttonHeight), kButtonStyle,
                                           m_extraCommand->GetText(), kExtraCommandId, 0);
        if (AddField(m_extraButton))
            m_extraButton->Subscribe(this, &CInstLogView::OnExtraClicked, FIELD_EVENT_CLICK, 0, 0);
        else
            m_extraButton = nullptr;
    }
    m_messageField = new CMMTextEditField(this, CRect(0, 0, 200, buttonHeight), kEditStyle, kMessageId,
                                          &m_message, kMaxMessageLength, EDIT_STYLE_MAY_BE_EMPTY);
    if (AddField(m_messageField))
        m_messageField->Subscribe(this, &CInstLogView::OnMessageChanged, FIELD_EVENT_VALID_CHANGE, 0, 0);
    else
        m_messageField = nullptr;

    m_list = new CMMListBoxField(this, CRect(10, 10, 300, 200), kListStyle, kListId);
    if (!AddField(m_list)) {
        m_list = nullptr;
    } else if (m_numberColumn) {
        m_list->SetTabStops(3, kTabStopsWithNumber);
    } else {
        m_list->SetTabStops(3, kTabStops);
    }
    m_minHeight = otherHeight + 180;
}

CStr CInstLogView::CategoryName(int category) {
    // Tested first, because -1 would otherwise fall through to the general message name, as
    // numbers past the last named category do.
    if (category == NInstLog::kDamagedCategory)
        return CStr(kDamagedNameId);
    if (category >= 0 && category <= kLastNamedCategory)
        return CStr(static_cast<UINT>(kFirstCategoryNameId + category));
    return CStr(kMessageNameId);
}

CStr CInstLogView::LineText(int category, const CStr& text, CDateTime time) const {
    CStr line = Padded(time.FormatDateTime(), 24);
    line += u'\t';
    line += Padded(CategoryName(category), 14);
    if (m_numberColumn) {
        CStr number(u" ");
        // Categories up to 5 get a blank instead of a number, padded to the same 8 characters so
        // that the column keeps its width.
        if (category > 5) {
            const std::string digits = std::to_string(category);
            number = CStr(std::u16string(digits.begin(), digits.end()));
        }
        line += Padded(number, 8);
    }
    line += u'\t';
    line += text;
    return line;
}

// Adds one line and keeps the list at kMaxLines at most. Refill appends entries from newest to
// oldest, so once the list is full a further line is older than all shown and is dropped. A new
// entry goes on top instead, pushes out the oldest line at the bottom and scrolls the list to the
// top.
void CInstLogView::FormatLine(int category, const CStr& text, CDateTime time, bool append) {
    if (!m_list || !m_list->GetSafeHwnd())
        return;
    CListBox& list = *m_list;
    const int count = list.GetCount();
    if (count >= kMaxLines) {
        if (append)
            return;
        list.DeleteString(static_cast<UINT>(count - 1));
    }
    const CStr line = LineText(category, text, time);
    // Index -1 makes InsertString add the line at the end.
    list.InsertString(append ? -1 : 0, line.c_str());
    if (!append)
        list.SetTopIndex(0);
}

// Reads the typed numbers into the filter. Single numbers join the categories, the first pair
// joined by a hyphen becomes the range, and other characters merely separate. "12, 20-30, 45" adds
// 12 and 45 to the categories and sets the range to [20, 30], whose numbers do not join the
// categories.
void CInstLogView::ParseOtherCategories(const CStr& text, NInstLog::SFilter& filter) {
    const std::u16string& value = text.Value();
    // A star anywhere in the text outweighs all typed numbers: the wildcard is the list, and no
    // range is kept.
    if (value.find(u'*') != std::u16string::npos) {
        filter.categories.assign(1, NInstLog::SFilter::kOtherMessages);
        filter.range.clear();
        return;
    }
    bool rangeOpen = false;
    bool rangeTaken = !filter.range.empty();
    std::size_t i = 0;
    while (i < value.size()) {
        if (value[i] < u'0' || value[i] > u'9') {
            ++i;
            continue;
        }
        long long number = 0;
        while (i < value.size() && value[i] >= u'0' && value[i] <= u'9') {
            // Capping at each digit keeps the product within long long however many digits are
            // typed, and the result within int.
            number = std::min<long long>(number * 10 + (value[i] - u'0'), 0x7FFFFFFF);
            ++i;
        }
        const int n = static_cast<int>(number);
        std::size_t next = i;
        // Blanks before the hyphen are skipped, so "20 - 30" is read like "20-30".
        while (next < value.size() && (value[next] == u' ' || value[next] == u'\t'))
            ++next;
        if (rangeOpen) {
            // The number after the hyphen completes the first range.
            rangeOpen = false;
            // The size is 1 only for the first range. For a later one this number is swallowed
            // without effect, as its first number was. Sorting turns "30-20" into [20, 30].
            if (filter.range.size() == 1) {
                filter.range.push_back(n);
                std::sort(filter.range.begin(), filter.range.end());
            }
            continue;
        }
        if (next < value.size() && value[next] == u'-') {
            rangeOpen = true;
            if (!rangeTaken) {
                filter.range.assign(1, n);
                rangeTaken = true;
            }
            i = next + 1;
            continue;
        }
        // A typed 0 is ignored, since category 0 has a box of its own; repeated numbers are
        // entered once.
        if (n != 0 && !Contains(filter.categories, n))
            filter.categories.push_back(n);
    }
}

// Rebuilds the filter from the settings and fills the list from the log. The list is hidden
// meanwhile, so that it does not redraw for each line.
void CInstLogView::Refill() {
    const NPlatform::CWaitCursor wait;
    if (m_list && m_list->GetSafeHwnd()) {
        m_list->CListBox::ResetContent();
        m_list->SetHorizontalExtent(0);
        m_list->ShowWindow(SW_HIDE);
    }
    // Starting from a fresh copy drops the categories and range of the previous fill and brings
    // back newest first, the order FormatLine relies on.
    m_filter = NInstLog::DefaultFilter();
    for (int box = 0; box < 5; ++box) {
        if (m_settings.boxes[static_cast<std::size_t>(box)] == 1)
            m_filter.categories.push_back(box);
    }
    if (m_settings.boxes[5] == 1)
        ParseOtherCategories(m_settings.otherCategories, m_filter);
    // The box of category 2 also brings in the described categories above 4, except those of kind
    // 2. A descriptor with category 9 and kind 1 is thus shown without its number being typed.
    if (m_settings.boxes[2] == 1 && m_log) {
        std::vector<NInstLog::EventDescPtr> descs;
        m_log->GetEventDescs(descs);
        for (const NInstLog::EventDescPtr& desc : descs) {
            if (desc && desc->category > 4 && desc->kind != 2 &&
                !Contains(m_filter.categories, desc->category))
                m_filter.categories.push_back(desc->category);
        }
    }
    if (m_log) {
        for (NInstLog::CIterator it = m_log->CreateIterator(kMaxLines, m_filter); !it.AtEnd(); it.Next()) {
            const NInstLog::SEntry& entry = it.Current();
            FormatLine(entry.GetCategory(), entry.text, entry.time, true);
        }
    }
    if (m_list && m_list->GetSafeHwnd()) {
        m_list->SetTopIndex(0);
        m_list->ShowWindow(SW_SHOW);
    }
}

// Called for each new entry of the log. A listed category is shown at once; one that is not listed
// needs the wildcard, and must then be 2, 5 or at least 8 and not of kind 2.
void CInstLogView::OnEntry(const NInstLog::SEntry& entry) {
    const int category = entry.GetCategory();
    if (!Contains(m_filter.categories, category)) {
        // The constructors of SEntry put the null descriptor in place of a null pointer, so desc
        // can be followed here.
        if (entry.desc->kind == 2 || (category != 2 && category != 5 && category < 8))
            return;
        if (!Contains(m_filter.categories, NInstLog::SFilter::kOtherMessages))
            return;
    }
    FormatLine(category, entry.text, entry.time, false);
}

void CInstLogView::OnCategoryChanged() {
    for (int box = 0; box < kBoxCount; ++box) {
        const bool shown = (m_boxBits & (1u << box)) != 0;
        // Taken from the controls themselves; a hidden box, or one that could not be made, is
        // stored as 0.
        m_settings.boxes[static_cast<std::size_t>(box)] =
            shown && m_boxes[box] && m_boxes[box]->IsChecked() ? 1 : 0;
    }
    Refill();
    SaveSettings();
}

void CInstLogView::OnOtherCategoriesChanged() {
    // The typed numbers count only while box 5 is ticked. Until then they wait in the settings,
    // and the list need not be read again.
    if (m_settings.boxes[5] != 1)
        return;
    Refill();
    SaveSettings();
}

void CInstLogView::OnOtherCategoriesKey() {
    // Enter does not move the focus, so the typed text is taken here.
    if (m_other && m_other->GetSafeHwnd())
        m_settings.otherCategories = m_other->GetText().Left(CInstLogViewSettings::kMaxOtherLength);
    OnOtherCategoriesChanged();
}

void CInstLogView::OnMessageTextChanged() {
    if (!m_addButton || !m_messageField)
        return;
    m_addButton->Enable(!m_messageField->GetText().IsEmpty());
}

void CInstLogView::OnAddMessage() {
    // Takes the text from the control, so that what was typed last is included even if the field
    // has not passed it on to m_message.
    if (m_messageField)
        m_message = m_messageField->GetText();
    if (m_message.IsEmpty())
        return;
    // The copy is needed because m_message is emptied before the entry is added.
    const CStr text = m_message;
    m_message.Empty();
    if (m_messageField)
        m_messageField->SetText(CStr());
    if (m_addButton)
        m_addButton->Enable(false);
    // The line is not put into the list here; new entries reach it through OnEntry.
    if (m_log)
        m_log->AddEntry(2, CDateTime(), text, 1);
}

INT CInstLogView::OnBoxClicked(zEvent* /*event*/) {
    OnCategoryChanged();
    return 1;
}

INT CInstLogView::OnOtherCommitted(zEvent* /*event*/) {
    OnOtherCategoriesChanged();
    return 1;
}

INT CInstLogView::OnMessageChanged(zEvent* /*event*/) {
    OnMessageTextChanged();
    return 0;
}

INT CInstLogView::OnAddClicked(zEvent* /*event*/) {
    OnAddMessage();
    return 1;
}

INT CInstLogView::OnReportClicked(zEvent* /*event*/) {
    OnReport();
    return 1;
}

INT CInstLogView::OnExtraClicked(zEvent* /*event*/) {
    // Held for the call: the command may replace the factory's and with it the last owner.
    const InstLogViewCommandPtr command = m_extraCommand;
    if (command)
        command->Run(*this);
    return 1;
}

void CInstLogView::OnSizeHook(UINT /*type*/, int /*cx*/, int /*cy*/) {
    Layout();
}

// Places all controls for the current client size: the boxes and the number field in a row on top,
// message and buttons in a row at the bottom, and the list in what is left between.
void CInstLogView::Layout() {
    if (!GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    const int line = LineHeight();
    const int ch = CharWidth();

    std::vector<CWnd*> row;
    for (CMMCheckField* box : m_boxes) {
        // The control's own style bit is tested, which does not depend on whether the view itself
        // is shown.
        if (box && box->GetSafeHwnd() && (box->GetStyle() & WS_VISIBLE))
            row.push_back(box);
    }
    if (m_other && m_other->GetSafeHwnd() && (m_other->GetStyle() & WS_VISIBLE))
        row.push_back(m_other);
    int summed = 0;
    int rowItemHeight = 0;
    for (CWnd* item : row) {
        CRect rect;
        item->GetWindowRect(&rect);
        summed += rect.Width();
        rowItemHeight = std::max(rowItemHeight, rect.Height());
    }
    // Spreads the row between margins of 10 pixels. Four items of 480 pixels together in a client
    // width of 800 get gaps of (800 - 480 - 20) / 3 = 100, and the last ends at 790. The cast and
    // the lower limit of 1 keep the divisor valid for a row of one item or none.
    const int gap = (client.Width() - summed - 20) / std::max(static_cast<int>(row.size()) - 1, 1);
    int x = 10;
    for (CWnd* item : row) {
        CRect rect;
        // These are screen coordinates, so only the width and height are used.
        item->GetWindowRect(&rect);
        item->MoveWindow(x, 20, rect.Width(), rect.Height(), TRUE);
        x += rect.Width() + gap;
    }
    const int rowHeight = rowItemHeight + 20;

    const int bottomTop = client.bottom - 4 * line;
    const int bottomHeight = 2 * line;
    // The extra command's button takes room at the right of the report button.
    const int w = m_extraButton ? client.Width() - 57 * ch : client.Width() - 32 * ch + 10;
    // All four places hang on w. With 800 pixels, characters of 8 and no extra button, w is 554:
    // the message runs from 10 to 514, the add button from 524 to 684 and the report button from
    // 694 to 790.
    if (m_messageField && m_messageField->GetSafeHwnd())
        m_messageField->MoveWindow(10, bottomTop, std::max(w - 50, 0), bottomHeight, TRUE);
    if (m_addButton && m_addButton->GetSafeHwnd())
        m_addButton->MoveWindow(w - 30, bottomTop, 20 * ch, bottomHeight, TRUE);
    if (m_reportButton && m_reportButton->GetSafeHwnd())
        m_reportButton->MoveWindow(w + 20 * ch - 20, bottomTop, 12 * ch, bottomHeight, TRUE);
    if (m_extraButton && m_extraButton->GetSafeHwnd())
        m_extraButton->MoveWindow(w + 32 * ch - 10, bottomTop, 20 * ch, bottomHeight, TRUE);
    if (m_list && m_list->GetSafeHwnd()) {
        const int top = rowHeight + 20;
        // The list ends 40 pixels above the bottom row; in a very small window its size stops at 0
        // instead of turning negative.
        m_list->MoveWindow(10, top, std::max(client.Width() - 20, 0), std::max(bottomTop - 40 - top, 0),
                           TRUE);
    }
    Invalidate();
}
