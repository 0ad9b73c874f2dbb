#pragma once
// The dialog that edits a unit's diagnostic schedule in place (template 1320): one entry shown at a
// time by its frequency, with its day, its window, its tests (added from the test templates) and
// its prompt. Cancel leaves the edits in the object: the caller reads the file again.
#include "forms/views/MMFormDialog.h"
#include "platform/controls/DateTimeCtrl.h"
#include "platform/controls/ListCtrl.h"

#include <ctime>

class CFileSelectComboField;
class CMMButtonField;
class CMMCheckField;
class CMMRadioField;
class CScrScheduleDiagnosticData;
struct zEvent;
template <class T> class CMMComboBoxTypedField;

class CScrSchedDiagDlg : public CMMFormDialog {
public:
    static constexpr UINT kTemplate = 1320;
    static constexpr int ID_MONTHLY = 2334;
    static constexpr int ID_WEEKLY = 2335;
    static constexpr int ID_DAILY = 2336;
    static constexpr int ID_ONCE = 2337;
    static constexpr int ID_DAY_OF_WEEK = 2338;
    static constexpr int ID_DAY_OF_MONTH = 2339;
    static constexpr int ID_START_TIME = 2340;
    static constexpr int ID_END_TIME = 2341;
    static constexpr int ID_TEMPLATE = 2342;
    static constexpr int ID_ADD = 2343;
    static constexpr int ID_REMOVE = 2344;
    static constexpr int ID_REMOVE_ALL = 2345;
    static constexpr int ID_TIMEOUT = 2347;
    static constexpr int ID_PROMPT = 2348;
    static constexpr int ID_TESTS = 2349;
    // The template folder: file-selector entry 5.
    static constexpr int kTemplateFolderEntry = 5;

    CScrSchedDiagDlg(CWnd* parent, CScrScheduleDiagnosticData& data);
    ~CScrSchedDiagDlg() override;

    BOOL OnInitDialog() override;
    // Always accepted: the shown entry takes the times and the prompt, and every run flag goes,
    // so that an entry edited inside its window runs again there.
    bool CanCloseWithOK() override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // The buttons' work, also reached by the tests.
    void OnAdd();
    void OnRemove();
    void OnRemoveAll();

    CListCtrl& GetTestList() { return m_list; }
    CDateTimeCtrl& GetStartPicker() { return m_start; }
    CDateTimeCtrl& GetEndPicker() { return m_end; }
    // The entry the dialog shows.
    int GetShownEntry() const { return m_shown; }

    // A picker's time of day as the schedule keeps it: on 1 January 1971, local; -1 when the
    // picker holds no valid time.
    static std::time_t TimeOfPicker(const CDateTimeCtrl& picker);
    static SYSTEMTIME PickerTimeOf(std::time_t time);

private:
    INT OnFrequencyClicked(zEvent* event);
    INT OnPromptClicked(zEvent* event);
    INT OnTimeoutSelected(zEvent* event);
    INT OnAddClicked(zEvent* event);
    INT OnRemoveClicked(zEvent* event);
    INT OnRemoveAllClicked(zEvent* event);
    CMMButtonField* AddButton(int id, INT (CScrSchedDiagDlg::*handler)(zEvent*));
    // Replaces a template placeholder by a control of the given class made in its place.
    bool MakeInPlace(CWnd& control, const WCHAR* className, DWORD style, int id);
    void MakeTestList();
    // What the dialog shows of the shown entry goes into it: the prompt and, when valid, the times.
    void StoreShownEntry();
    void LoadShownEntry();
    // The list again: the shown entry's tests, then the empty row; the row at position selected.
    void FillList(int position);
    void UpdateButtons();
    // The selected row, -1 for none.
    int SelectedRow() const;
    // The selected test, -1 for none or the empty last row.
    int SelectedTest() const;

    CScrScheduleDiagnosticData& m_data;
    int m_shown = 0;
    unsigned short m_frequency = 0;
    unsigned short m_dayOfWeek = 0;
    unsigned short m_dayOfMonth = 0;
    short m_prompt = 0;
    unsigned short m_timeout = 15;
    CStr m_templatePath;
    CMMRadioField* m_radio = nullptr;
    CMMCheckField* m_promptField = nullptr;
    CMMComboBoxTypedField<unsigned short>* m_timeoutField = nullptr;
    CFileSelectComboField* m_templateField = nullptr;
    CMMButtonField* m_removeButton = nullptr;
    CMMButtonField* m_removeAllButton = nullptr;
    CDateTimeCtrl m_start;
    CDateTimeCtrl m_end;
    CListCtrl m_list;
};
