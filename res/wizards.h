// Identifiers of the wizard resources: the wizard buttons' captions, the step header, the
// analysis header's buttons, prompts and log texts, the method wizard's message, and the forms the
// wizard tests drive.

// Strings
#define IDS_WIZARD_BUTTON_0 2025
#define IDS_WIZARD_BUTTON_1 2026
#define IDS_WIZARD_BUTTON_2 2027
#define IDS_WIZARD_BUTTON_3 2028
#define IDS_WIZARD_STEP_LABEL 2029
#define IDS_ACTION_A 2175
#define IDS_ACTION_B 2176
#define IDS_ACTION_C 2177
#define IDS_PROMPT_TITLE_0 2178
#define IDS_PROMPT_TITLE_A 2179
#define IDS_PROMPT_TITLE_B 2180
#define IDS_PROMPT_TITLE_C 2181
#define IDS_SAMPLE_BUTTON_SINGLE 2245
#define IDS_LOG_ACTION_A 2523
#define IDS_LOG_ACTION_B 2525
#define IDS_LOG_ACTION_C 2527
#define IDS_SAMPLE_BUTTON 2631
#define IDS_LOG_ACTION_0 2635
#define IDS_CONTROLLER_BUTTON 2741
#define IDS_NO_METHOD_LIBRARY_FOLDER 3084

// The state prompts: with the sample list (six tick boxes) and without (the title as text)
#define IDD_PROMPT_SAMPLES 1261
#define IDD_PROMPT_PLAIN 1132
#define IDC_PROMPT_TICK_1 100
#define IDC_PROMPT_TICK_2 101
#define IDC_PROMPT_TICK_3 102
#define IDC_PROMPT_TICK_4 103
#define IDC_PROMPT_TICK_5 104
#define IDC_PROMPT_TICK_6 105
#define IDC_PROMPT_TEXT 2017
#define IDC_PROMPT_LABEL 2016

// The method wizard pages' back button
#define IDC_METHOD_BACK 2602

// Forms of the wizard tests: a state's page with a button, and method pages with and without back
#define IDD_TEST_WIZARD_STATE 30940
#define IDC_TEST_WIZARD_STATE_GO 1001
#define IDC_TEST_WIZARD_STATE_TEXT 1002
#define IDD_TEST_METHOD_PAGE 30941
#define IDD_TEST_METHOD_PAGE_NO_BACK 30942
#define IDC_TEST_METHOD_TEXT 1003
