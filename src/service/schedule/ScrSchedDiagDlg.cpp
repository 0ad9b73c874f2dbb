/*
 * Edits a schedule object in place through a form that shows one frequency's entry at a time, with
 * m_shown as the index of that entry. The constructor copies the entry into the members the fields
 * are bound to; OnInitDialog then makes the two pickers and the test list, and LoadShownEntry
 * fills them. Tests, prompt and time-out change the entry at once, whereas the picker times reach
 * it only through StoreShownEntry, on a change of frequency or on OK. StoreShownEntry therefore
 * has to run before m_shown moves. The two day values are written back on OK alone.
 */
#include "service/schedule/ScrSchedDiagDlg.h"

#include "core/catalogue/FileManager.h"
#include "core/catalogue/FileSelectorInfo.h"
#include "core/catalogue/FileSubsystem.h"
#include "core/catalogue/FolderAttrCache.h"
#include "core/catalogue/Hub.h"
#include "core/runtime/UserMessage.h"
#include "forms/fields/MMButtonField.h"
#include "forms/fields/MMCheckField.h"
#include "forms/fields/MMRadioField.h"
#include "forms/files/FileSelectComboField.h"
#include "forms/lists/MMComboBoxTypedField.h"
#include "forms/views/DialogFont.h"
#include "service/document/ScrSample.h"
#include "service/document/ScrSampleInfo.h"
#include "service/run/ServiceTemplateComboField.h"
#include "service/schedule/ScheduleStrings.h"
#include "service/schedule/ScrScheduleDiagnosticData.h"

#include <boost/format.hpp>

#include <array>

namespace {

constexpr int kSchedDlgWeekdays = 7;
constexpr int kSchedDlgMonthDays = 31;
// Minutes, in the order the combo box gets them: LoadShownEntry uses a position in this array as
// the index of the list item, so both must keep the same order.
constexpr std::array<unsigned short, 4> kSchedDlgTimeouts = {15, 30, 45, 60};
constexpr WORD kSchedDlgDescriptionAttribute = 4;
// The third column is a fifth of the width divided by this.
constexpr double kSchedDlgMarkColumnDivisor = 1.4;
constexpr const char16_t* kSchedDlgCheckMark = u"\u2714";

CStr SchedDlgTestMask(int variant) {
    return CStr(variant == 1 ? u"*.SVT-067" : u"*.SVT");
}

// What a test row shows beyond the description: read from the test itself.
struct SSchedTestFacts {
    CStr testValue;
    CStr confirmation;
};

// Opens the test for reading just to fetch two values. Both texts stay empty when there is no
// catalogue, the file is not a regular one, or the sample is unbound, damaged or without info, so
// an unreadable test still gets its row.
SSchedTestFacts SchedTestFactsOf(int variant, const CFileSpec& test) {
    SSchedTestFacts facts;
    CFileManager* catalogue = GetFileCatalogue();
    if (!catalogue || !test.IsRegularFile())
        return facts;
    CScrSample sample(variant, catalogue, test, HUB_READ, false);
    const CScrSampleInfo* info = sample.IsBound() && !sample.IsDamaged() ? sample.GetInfo() : nullptr;
    if (!info)
        return facts;
    facts.testValue = CStr(boost::wformat(L"%d") % info->TestValue);
    if (info->ConfirmationFlag != 0)
        facts.confirmation = CStr(kSchedDlgCheckMark);
    return facts;
}

} // namespace

CScrSchedDiagDlg::CScrSchedDiagDlg(CWnd* parent, CScrScheduleDiagnosticData& data)
    : CMMFormDialog(parent, kTemplate), m_data(data) {
    const int frequency = m_data.GetFrequency();
    // The frequency comes from the file without a range check, so a value outside 0..3 falls back
    // to the monthly entry: a stored 7 shows entry 0. m_frequency takes the corrected value too,
    // which keeps it equal to m_shown until the user picks another button.
    m_shown = frequency >= 0 && frequency < IScheduleDiagnostics::kEntries ? frequency : 0;
    m_frequency = static_cast<unsigned short>(m_shown);
    m_dayOfWeek = static_cast<unsigned short>(m_data.GetDayOfWeek());
    m_dayOfMonth = static_cast<unsigned short>(m_data.GetDayOfMonth());
    const SScheduleEntry& entry = m_data.GetEntry(m_shown);
    m_prompt = entry.prompt != 0 ? 1 : 0;
    m_timeout = static_cast<unsigned short>(entry.promptTimeout);

    // The four button identifiers run without a gap from 2334 to 2337, in the order of the
    // entries, so that the position in the group can serve as the entry index: ID_WEEKLY is
    // position 1 and entry 1.
    m_radio = new CMMRadioField(ID_MONTHLY, ID_ONCE, &m_frequency);
    AddField(m_radio);
    m_radio->Subscribe(this, &CScrSchedDiagDlg::OnFrequencyClicked, FIELD_EVENT_CLICK, 0, 0);
    auto* weekday = new CMMComboBoxTypedField<unsigned short>(ID_DAY_OF_WEEK, &m_dayOfWeek);
    for (int day = 0; day < kSchedDlgWeekdays; ++day)
        weekday->AddItem(CStr(static_cast<UINT>(kIdsScheduleFirstWeekday + day)), static_cast<DWORD>(day),
                         day == m_dayOfWeek);
    AddField(weekday);
    auto* monthDay = new CMMComboBoxTypedField<unsigned short>(ID_DAY_OF_MONTH, &m_dayOfMonth);
    // Days of the month are kept from 0: the item "1" carries the value 0 and "31" carries 30.
    // Whoever reads m_dayOfMonth has to add 1 to get the calendar day.
    for (int day = 0; day < kSchedDlgMonthDays; ++day)
        monthDay->AddItem(CStr(boost::wformat(L"%d") % (day + 1)), static_cast<DWORD>(day),
                          day == m_dayOfMonth);
    AddField(monthDay);
    m_radio->EnableWhenSelected(weekday, ID_WEEKLY);
    m_radio->EnableWhenSelected(monthDay, ID_MONTHLY);

    // The first template is chosen, so that Add has one at once.
    m_templateField = new CServiceTemplateComboField(ID_TEMPLATE, &m_templatePath,
                                                     SchedDlgTestMask(m_data.GetVariant()), true);
    AddField(m_templateField);
    AddButton(ID_ADD, &CScrSchedDiagDlg::OnAddClicked);
    m_removeButton = AddButton(ID_REMOVE, &CScrSchedDiagDlg::OnRemoveClicked);
    m_removeAllButton = AddButton(ID_REMOVE_ALL, &CScrSchedDiagDlg::OnRemoveAllClicked);

    m_promptField = new CMMCheckField(ID_PROMPT, &m_prompt);
    AddField(m_promptField);
    m_promptField->Subscribe(this, &CScrSchedDiagDlg::OnPromptClicked, FIELD_EVENT_CLICK, 0, 0);
    m_timeoutField = new CMMComboBoxTypedField<unsigned short>(ID_TIMEOUT, &m_timeout);
    for (const unsigned short minutes : kSchedDlgTimeouts)
        m_timeoutField->AddItem(CStr(boost::wformat(L"%d") % minutes), minutes, minutes == m_timeout);
    AddField(m_timeoutField);
    m_timeoutField->Subscribe(this, &CScrSchedDiagDlg::OnTimeoutSelected, LIST_EVENT_SELECTION, 0, 0);
    m_promptField->EnableWhenChecked(m_timeoutField, true);
}

CScrSchedDiagDlg::~CScrSchedDiagDlg() = default;

// Null when the form does not take the field, which is why UpdateButtons tests both remove buttons
// before it uses them.
CMMButtonField* CScrSchedDiagDlg::AddButton(int id, INT (CScrSchedDiagDlg::*handler)(zEvent*)) {
    auto* button = new CMMButtonField(id);
    if (!AddField(button))
        return nullptr;
    button->Subscribe(this, handler, FIELD_EVENT_CLICK, 0, 0);
    return button;
}

BOOL CScrSchedDiagDlg::OnInitDialog() {
    // The base class goes first, since MakeInPlace looks up the template's placeholders by
    // identifier. LoadShownEntry comes last because it writes into the pickers and the list made
    // here.
    const BOOL result = CMMFormDialog::OnInitDialog();
    constexpr DWORD kPickerStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | DTS_TIMEFORMAT | DTS_UPDOWN;
    MakeInPlace(m_start, u"SysDateTimePick32", kPickerStyle, ID_START_TIME);
    MakeInPlace(m_end, u"SysDateTimePick32", kPickerStyle, ID_END_TIME);
    MakeTestList();
    LoadShownEntry();
    return result;
}

bool CScrSchedDiagDlg::MakeInPlace(CWnd& control, const WCHAR* className, DWORD style, int id) {
    CWnd* placeholder = GetDlgItem(id);
    if (!placeholder)
        return false;
    // The rectangle has to be taken before the placeholder is destroyed, and turned into client
    // coordinates because the new control is a child of the dialog. Destroying first also means
    // that two windows never share the identifier. On failure the control has no window, and the
    // methods that use it check GetSafeHwnd for that.
    CRect rect;
    placeholder->GetWindowRect(&rect);
    ScreenToClient(&rect);
    placeholder->DestroyWindow();
    if (!control.CreateEx(0, className, u"", style, rect, this, static_cast<UINT>(id)))
        return false;
    control.SetFont(GetDialogFont(), TRUE);
    return true;
}

void CScrSchedDiagDlg::MakeTestList() {
    // Single selection lets SelectedRow take the first selected row as the only one;
    // LVS_SHOWSELALWAYS keeps the insertion point visible while the focus is on a button.
    constexpr DWORD kListStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL |
                                 LVS_SHOWSELALWAYS | LVS_NOSORTHEADER;
    if (!MakeInPlace(m_list, u"SysListView32", kListStyle, ID_TESTS))
        return;
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    if (CHeaderCtrl* header = m_list.GetHeaderCtrl())
        header->ModifyStyle(0, HDS_NOSIZING);
    CRect client;
    m_list.GetClientRect(&client);
    // With a client width of 500 the columns get 300, 100 and 71 pixels (100 / 1.4, cut to an
    // integer), which leaves 29 free.
    const int width = client.Width();
    const int fifth = width / 5;
    m_list.InsertColumn(0, CStr(kIdsScheduleDescription).c_str(), LVCFMT_LEFT, width * 3 / 5);
    m_list.InsertColumn(1, CStr(kIdsScheduleTestValue).c_str(), LVCFMT_CENTER, fifth);
    m_list.InsertColumn(2, CStr(kIdsScheduleConfirmation).c_str(), LVCFMT_CENTER,
                        static_cast<int>(fifth / kSchedDlgMarkColumnDivisor));
}

std::time_t CScrSchedDiagDlg::TimeOfPicker(const CDateTimeCtrl& picker) {
    SYSTEMTIME picked;
    if (!picker.GetSafeHwnd() || !picker.GetTime(picked))
        return -1;
    // Only the time of day is taken over: a picker at 22:30 on whatever date gives 1 January 1971,
    // 22:30 local. tm_isdst of -1 leaves it to mktime to find out whether summer time applied. A
    // moment in 1971 lies far from the epoch, so -1 cannot be mistaken for a picked time.
    std::tm local{};
    local.tm_year = 71;
    local.tm_mon = 0;
    local.tm_mday = 1;
    local.tm_hour = picked.wHour;
    local.tm_min = picked.wMinute;
    local.tm_sec = picked.wSecond;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// The way back from TimeOfPicker. The C library counts years from 1900 and months from 0,
// SYSTEMTIME uses the calendar numbers: 71 and 0 become 1971 and 1.
SYSTEMTIME CScrSchedDiagDlg::PickerTimeOf(std::time_t time) {
    std::tm local{};
    localtime_r(&time, &local);
    SYSTEMTIME shown;
    shown.wYear = static_cast<WORD>(local.tm_year + 1900);
    shown.wMonth = static_cast<WORD>(local.tm_mon + 1);
    shown.wDayOfWeek = static_cast<WORD>(local.tm_wday);
    shown.wDay = static_cast<WORD>(local.tm_mday);
    shown.wHour = static_cast<WORD>(local.tm_hour);
    shown.wMinute = static_cast<WORD>(local.tm_min);
    shown.wSecond = static_cast<WORD>(local.tm_sec);
    return shown;
}

void CScrSchedDiagDlg::StoreShownEntry() {
    SScheduleEntry& entry = m_data.EditEntry(m_shown);
    // A picker without a window or a valid time leaves the entry's former time as it is.
    if (const std::time_t start = TimeOfPicker(m_start); start != -1)
        entry.start = start;
    if (const std::time_t end = TimeOfPicker(m_end); end != -1)
        entry.end = end;
    entry.prompt = m_prompt;
    entry.promptTimeout = m_timeout;
}

void CScrSchedDiagDlg::LoadShownEntry() {
    const SScheduleEntry& entry = m_data.GetEntry(m_shown);
    // The bound members are set before the fields are refreshed, so that the fields show the new
    // entry and not the one before it.
    m_prompt = entry.prompt != 0 ? 1 : 0;
    m_timeout = static_cast<unsigned short>(entry.promptTimeout);
    if (m_promptField)
        m_promptField->Refresh();
    if (m_timeoutField) {
        m_timeoutField->Refresh();
        // A time-out that is not offered, such as 20, which ReadBody accepts, matches nothing
        // here, and the loop then selects no item.
        for (std::size_t i = 0; i < kSchedDlgTimeouts.size(); ++i)
            if (kSchedDlgTimeouts[i] == m_timeout)
                m_timeoutField->SelectIndex(static_cast<int>(i), true);
    }
    if (m_start.GetSafeHwnd())
        m_start.SetTime(PickerTimeOf(entry.start));
    if (m_end.GetSafeHwnd())
        m_end.SetTime(PickerTimeOf(entry.end));
    FillList(0);
}

void CScrSchedDiagDlg::FillList(int position) {
    if (!m_list.GetSafeHwnd())
        return;
    m_list.DeleteAllItems();
    const std::vector<CFileSpec>& tests = m_data.GetEntry(m_shown).tests;
    CFileManager* catalogue = GetFileCatalogue();
    for (const CFileSpec& test : tests) {
        const int row = m_list.GetItemCount();
        const CStr description =
            catalogue ? catalogue->GetFileAttribute(test, kSchedDlgDescriptionAttribute) : CStr();
        m_list.InsertItem(row, description.c_str());
        const SSchedTestFacts facts = SchedTestFactsOf(m_data.GetVariant(), test);
        m_list.SetItemText(row, 1, facts.testValue.c_str());
        m_list.SetItemText(row, 2, facts.confirmation.c_str());
    }
    // The empty last row gives the user a place to select for appending: its index equals the
    // number of tests, which is also the insert position at the end.
    m_list.InsertItem(m_list.GetItemCount(), u"");
    const int last = static_cast<int>(tests.size());
    // Positions outside the list select the empty row. With two tests, -1 and 3 both become 2.
    const int selected = position < 0 || position > last ? last : position;
    m_list.SetItemState(selected, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.EnsureVisible(selected, FALSE);
    UpdateButtons();
}

int CScrSchedDiagDlg::SelectedRow() const {
    return m_list.GetSafeHwnd() ? m_list.GetNextItem(-1, LVNI_SELECTED) : -1;
}

int CScrSchedDiagDlg::SelectedTest() const {
    const int row = SelectedRow();
    // The row is checked against the entry and not against the list, because the list has one row
    // more than the entry has tests.
    return row >= 0 && row < m_data.GetTestCount(m_shown) ? row : -1;
}

void CScrSchedDiagDlg::UpdateButtons() {
    if (m_removeButton)
        m_removeButton->Enable(SelectedTest() >= 0);
    if (m_removeAllButton)
        m_removeAllButton->Enable(m_data.GetTestCount(m_shown) > 0);
}

void CScrSchedDiagDlg::OnAdd() {
    CFileSpec chosen;
    // Nothing changes unless the template field yields a file.
    if (!m_templateField || !m_templateField->GetSelectedFile(chosen, true) || chosen.IsNull())
        return;
    std::vector<CFileSpec>& tests = m_data.EditEntry(m_shown).tests;
    const int row = SelectedRow();
    // The new test goes in front of the selected row, or to the front of the list when no row is
    // selected.
    const int position = row < 0 ? 0 : std::min(row, static_cast<int>(tests.size()));
    tests.insert(tests.begin() + position, chosen);
    // Selecting the row after the new test keeps repeated additions in order. With A and B and row
    // 1 selected, adding C gives A, C, B with B selected, and adding D then gives A, C, D, B.
    FillList(position + 1);
}

void CScrSchedDiagDlg::OnRemove() {
    const int test = SelectedTest();
    if (test < 0)
        return;
    std::vector<CFileSpec>& tests = m_data.EditEntry(m_shown).tests;
    tests.erase(tests.begin() + test);
    // The same index now belongs to the test that followed, so repeated clicks remove downwards.
    // After the last test is removed it belongs to the empty row, and Remove is disabled.
    FillList(test);
}

void CScrSchedDiagDlg::OnRemoveAll() {
    // Checked before the question, so that an empty entry does not ask for a confirmation.
    if (m_data.GetTestCount(m_shown) == 0)
        return;
    if (!AskUserYesNoId(kIdsScheduleRemoveAll, GetSafeHwnd()).IsYes())
        return;
    m_data.EditEntry(m_shown).tests.clear();
    FillList(0);
}

bool CScrSchedDiagDlg::CanCloseWithOK() {
    // A refusal by the base class returns before the days and run flags of the schedule are
    // touched.
    if (!CMMFormDialog::CanCloseWithOK())
        return false;
    StoreShownEntry();
    for (int k = 0; k < IScheduleDiagnostics::kEntries; ++k)
        m_data.SetRunFlag(k, false);
    m_data.Frequency() = m_shown;
    m_data.SetDayOfWeek(m_dayOfWeek);
    m_data.SetDayOfMonth(m_dayOfMonth);
    return true;
}

LRESULT CScrSchedDiagDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The base class handles the message first. A changed list item then updates the buttons, so
    // Remove follows the selection whether it moved by mouse, by keyboard or by FillList.
    const LRESULT result = CMMFormDialog::WindowProc(msg, wParam, lParam);
    if (msg == WM_NOTIFY && lParam) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom == static_cast<UINT_PTR>(ID_TESTS) && header->code == LVN_ITEMCHANGED)
            UpdateButtons();
    }
    return result;
}

INT CScrSchedDiagDlg::OnFrequencyClicked(zEvent* /*event*/) {
    // A click on the button already chosen must not reload the entry: that would set the pickers
    // back to the stored times and lose what was just entered.
    if (m_frequency == m_shown)
        return 1;
    // m_shown still names the entry being left, while m_frequency already holds the new one. Going
    // from monthly to weekly, the values on screen are stored in entry 0 before entry 1 is loaded;
    // in the other order they would overwrite the weekly entry.
    StoreShownEntry();
    m_shown = m_frequency < IScheduleDiagnostics::kEntries ? m_frequency : 0;
    // The copies of a run go to the folder of the frequency shown last.
    m_data.Frequency() = m_shown;
    LoadShownEntry();
    return 1;
}

INT CScrSchedDiagDlg::OnPromptClicked(zEvent* /*event*/) {
    m_data.EditEntry(m_shown).prompt = m_prompt;
    return 1;
}

INT CScrSchedDiagDlg::OnTimeoutSelected(zEvent* /*event*/) {
    // The selection is committed before m_timeout is read, so that the entry takes the value just
    // picked.
    if (m_timeoutField)
        m_timeoutField->CommitChange();
    m_data.EditEntry(m_shown).promptTimeout = m_timeout;
    return 1;
}

INT CScrSchedDiagDlg::OnAddClicked(zEvent* /*event*/) {
    OnAdd();
    return 1;
}

INT CScrSchedDiagDlg::OnRemoveClicked(zEvent* /*event*/) {
    OnRemove();
    return 1;
}

INT CScrSchedDiagDlg::OnRemoveAllClicked(zEvent* /*event*/) {
    OnRemoveAll();
    return 1;
}
