#pragma once
// Resource identifiers of the summary report item, its sections and editors (res/hgreports.rc).
#include "platform/runtime/WinTypes.h"

// Titles and row labels of the report page.
inline constexpr UINT IDS_SUMMARY_NAME = 19190;
inline constexpr UINT IDS_SUMMARY_TITLE = 19192;
inline constexpr UINT IDS_SUMMARY_PHYSICAL = 19219;
inline constexpr UINT IDS_SUMMARY_RANGE_FORMAT = 19220;
inline constexpr UINT IDS_SUMMARY_TOTAL_VOLUME = 19224;
inline constexpr UINT IDS_SUMMARY_PORE_AREA = 19225;
inline constexpr UINT IDS_SUMMARY_MEDIAN_VOLUME = 19226; // 19227 the other pore-size wording
inline constexpr UINT IDS_SUMMARY_MEDIAN_AREA = 19228;   // 19229
inline constexpr UINT IDS_SUMMARY_AVERAGE_4VA = 19230;   // 19231
inline constexpr UINT IDS_SUMMARY_BULK_DENSITY = 19232;
inline constexpr UINT IDS_SUMMARY_APPARENT_DENSITY = 19233;
inline constexpr UINT IDS_SUMMARY_POROSITY = 19234;
inline constexpr UINT IDS_SUMMARY_PERMEABILITY = 19235;
inline constexpr UINT IDS_SUMMARY_FORMATION_FACTOR = 19236;
inline constexpr UINT IDS_SUMMARY_THRESHOLD_PRESSURE = 19237;
inline constexpr UINT IDS_SUMMARY_THRESHOLD_DIAMETER = 19238;
inline constexpr UINT IDS_SUMMARY_TORTUOSITY_FACTOR = 19239;
inline constexpr UINT IDS_SUMMARY_TORTUOSITY = 19240;
inline constexpr UINT IDS_SUMMARY_FRACTAL_1 = 19242;
inline constexpr UINT IDS_SUMMARY_FRACTAL_2 = 19243;
inline constexpr UINT IDS_SUMMARY_LINEAR_COMPRESSIBILITY = 19244;
inline constexpr UINT IDS_SUMMARY_QUADRATIC_COMPRESSIBILITY = 19245;
inline constexpr UINT IDS_SUMMARY_MS_POROSITY = 19246;
inline constexpr UINT IDS_SUMMARY_BREAKTHROUGH_RATIO = 19247;
inline constexpr UINT IDS_SUMMARY_PORE_STRUCTURE = 19251;
inline constexpr UINT IDS_SUMMARY_MS_COMPRESSIBILITY = 19252;
inline constexpr UINT IDS_SUMMARY_OTHER_RANGE = 19638;
inline constexpr UINT IDS_SUMMARY_NOTE_MASS = 19655;
inline constexpr UINT IDS_SUMMARY_NOTE_DENSITIES = 19658;
inline constexpr UINT IDS_SUMMARY_PRESSURE_RANGE = 20238;
inline constexpr UINT IDS_SUMMARY_PARTICLE_RANGE = 20239; // 20240
inline constexpr UINT IDS_SUMMARY_PORE_RANGE = 20241;     // 20242
inline constexpr UINT IDS_SUMMARY_DENSITY_POROSITY = 20179;
inline constexpr UINT IDS_SUMMARY_MISSING_MODELS = 3070;
inline constexpr UINT IDS_SUMMARY_ENTERED = 3099;
inline constexpr UINT IDS_SUMMARY_CALCULATED = 3100;
inline constexpr UINT IDS_SUMMARY_NOTE = 3108;
inline constexpr UINT IDS_SUMMARY_TEST_OFF = 1481;

// Pass/fail tests.
inline constexpr UINT IDS_PASSFAIL_VARIABLE = 19960; // + variable
// The settings rows of a test have their own ids: 19975 to 19977 are the labels of variables 15-17.
inline constexpr UINT IDS_PASSFAIL_MAXIMUM = 19984;
inline constexpr UINT IDS_PASSFAIL_ABOVE_TEXT = 19985;
inline constexpr UINT IDS_PASSFAIL_MINIMUM = 19986;
inline constexpr UINT IDS_PASSFAIL_BELOW_TEXT = 19987;
inline constexpr UINT IDS_PASSFAIL_TITLE = 19979;
inline constexpr UINT IDS_PASSFAIL_NOT_TESTED = 19980;
inline constexpr UINT IDS_PASSFAIL_BELOW = 19981;
inline constexpr UINT IDS_PASSFAIL_ABOVE = 19982;
inline constexpr UINT IDS_PASSFAIL_PASS = 19983;

// Settings report.
inline constexpr UINT IDS_SUMMARY_SET_TOTAL_VOLUME = 20162;   // to 20173
inline constexpr UINT IDS_SUMMARY_SET_PORE_STRUCTURE = 20180; // rows 20181 to 20188
inline constexpr UINT IDS_SUMMARY_SET_PHYSICAL = 20175;       // rows 20176 to 20179

// Peak table.
inline constexpr UINT IDS_PEAK_TITLE = 19264; // captions 19265 to 19271
inline constexpr UINT IDS_PEAK_SETTINGS = 19272;
inline constexpr UINT IDS_PEAK_VALLEY = 19273;
inline constexpr UINT IDS_PEAK_MINIMUM = 19274;
inline constexpr UINT IDS_PEAK_VOLUME_UNIT = 1227;
inline constexpr UINT IDS_PEAK_DIAMETER_RANGES = 19275; // pore-size unit code 2
inline constexpr UINT IDS_PEAK_RADIUS_RANGES = 19276;   // code 3
inline constexpr UINT IDS_PEAK_GRID_FIRST = 19518;
inline constexpr UINT IDS_PEAK_GRID_SECOND = 19519;
inline constexpr UINT IDS_PEAK_GRID_NOTE = 19520;

// Editor templates (and page keys).
inline constexpr UINT IDD_SUMMARY_PASSFAIL = 19050;
inline constexpr UINT IDD_SUMMARY_EDITOR = 19065;
// The summary page without test 3's check box (for the tests of the field rules).
inline constexpr UINT IDD_SUMMARY_EDITOR_THREE_TESTS = 19071;
inline constexpr UINT IDD_PORE_STRUCT_SUMMARY = 19096;
inline constexpr UINT IDD_PHY_PROP_SUMMARY = 19097;
inline constexpr UINT IDD_PEAK_TABLE = 19098;
