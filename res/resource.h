// Identifiers of the program's resources. Strings, dialogs, menus and images have separate
// identifier spaces, so a string and a menu may share a number.

// Strings
#define IDS_PROGRAM_NAME 1
#define IDS_ALREADY_RUNNING 1000
#define IDS_SOCKETS_FAILED 1001
#define IDS_SETTINGS_FAILED 1558
#define IDS_FILE_SUBSYSTEM_FAILED 1559
#define IDS_UNIT_START_FAILED 2365
#define IDS_UNEXPECTED_ERROR 3034

// Dialogs and their controls
#define IDD_ABOUTBOX 100
#define IDC_ABOUT_TEXT 1000
#define IDC_ABOUT_VERSION 1001

// Menus and commands
#define IDR_MAINMENU 100
#define ID_APP_ABOUT 57664
#define ID_APP_EXIT 57665
