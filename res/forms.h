// Identifiers of the form framework's resources: error and range texts of the fields, the
// dialog messages, the error dialogs and the units dialog, and the forms the framework's tests
// drive.

// Strings
#define IDS_DIALOG_OPEN_FAILED 1403
#define IDS_FIELD_ERROR 1700
#define IDS_FIELD_REQUIRED 1701
#define IDS_FIELD_NOT_NUMBER 1702
#define IDS_FIELD_RANGE 1703
#define IDS_FIELD_REFUSED 1704
#define IDS_FIELD_BAD_CHARS 1705
#define IDS_FIELD_WARNING 1706
#define IDS_FIELD_RANGE_HINT 1707
#define IDS_FIELD_INCOMPLETE 1708
#define IDS_FIELD_CONFLICT 1709
#define IDS_TEMPLATE_MEASURE_FAILED 1771

// The error dialogs: one message text, OK and an optional Cancel
#define IDD_POST_ERROR_SHORT 1259
#define IDD_POST_ERROR_LONG 1263
#define IDC_POST_ERROR_TEXT 1007

// The units dialog: one radio group per kind of quantity
#define IDD_UNITS 30048
#define IDC_UNITS_DIAMETER 101
#define IDC_UNITS_RADIUS 102
#define IDC_UNITS_MICROMETRE 104
#define IDC_UNITS_NANOMETRE 105
#define IDC_UNITS_ANGSTROM 106
#define IDC_UNITS_MPA 108
#define IDC_UNITS_PSIA 109
#define IDC_UNITS_UNDERSIZE 111
#define IDC_UNITS_OVERSIZE 112
#define IDC_UNITS_MILLILITRE 114
#define IDC_UNITS_MICROLITRE 115

// The alternative OK button of form dialogs
#define IDC_FORM_OK 2124

// Forms that the framework's tests drive
#define IDD_TEST_FORM 30901
#define IDD_TEST_FORM_BOTH_OK 30902
#define IDD_TEST_FORM_VIEW 30903
#define IDD_TEST_FORM_RADIO_GAP 30904
#define IDD_TEST_FORM_CAPTION 30905
#define IDD_TEST_FORM_NO_CAPTION_PLACE 30906
#define IDD_TEST_FORM_WIDTH 30907
#define IDD_TEST_FORM_VIEW_B 30908

#define IDC_TEST_NAME_LABEL 1201
#define IDC_TEST_NAME 1202
#define IDC_TEST_PRESSURE_LABEL 1203
#define IDC_TEST_PRESSURE 1204
#define IDC_TEST_PRESSURE_UNITS 1205
#define IDC_TEST_USE_LIMIT 1206
#define IDC_TEST_LIMIT 1207
#define IDC_TEST_MODE_A 1208
#define IDC_TEST_MODE_B 1209
#define IDC_TEST_MODE_C 1210
#define IDC_TEST_MODE_DETAIL 1211
#define IDC_TEST_COUNT 1212
#define IDC_TEST_GAP_A 1001
#define IDC_TEST_GAP_C 1003
#define IDC_TEST_WIDE_STATIC 1220
#define IDC_TEST_WIDE_CHECK 1221
#define IDC_TEST_VIEW_FIRST 1230
#define IDC_TEST_VIEW_SECOND 1231
