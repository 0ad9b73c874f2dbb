// Identifiers for good.rc. Included twice by it: the guard must keep the second copy out.
#ifndef GOOD_IDS_H
#define GOOD_IDS_H

#define IDS_FIRST 2
#define IDS_ESCAPES 10
#define IDS_UTF8 11
#define IDS_WIDE 12L
#define IDS_LAST 0xFFFF

#define IDD_FULL 100
#define IDD_CLASSIC 101
#define IDC_NAME 1001
#define IDC_ALIAS IDC_NAME

#define IDR_MENU 100
#define IDR_MENUEX 101
#define ID_FILE_OPEN 0xE101

#define IDI_APP 1

#endif
