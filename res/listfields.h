// Identifiers of the list and grid fields' resources: the question before a grid is emptied, and
// the forms the list and grid field tests drive.

// Strings
#define IDS_CLEAR_GRID_QUESTION 2568

// Forms that the list and grid field tests drive
#define IDD_TEST_LIST_FORM 30960
#define IDD_TEST_LISTVIEW_FORM 30961
#define IDD_TEST_GRID_FORM 30962

#define IDC_TEST_COMBO_TYPED 1301
#define IDC_TEST_COMBO_SORTED 1302
#define IDC_TEST_COMBO_SHORT 1303
#define IDC_TEST_LIST 1304
#define IDC_TEST_CHECKLIST 1305
#define IDC_TEST_FANCY 1306
#define IDC_TEST_LIST_MULTI 1307

#define IDC_TEST_LISTVIEW 1310

#define IDC_TEST_GRID 1320
#define IDC_TEST_GRID_INSERT 1321
#define IDC_TEST_GRID_DELETE 1322
#define IDC_TEST_GRID_APPEND 1323
#define IDC_TEST_GRID_CLEAR 1324
