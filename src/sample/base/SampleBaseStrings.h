#pragma once
// Identifiers of the texts of the sample-file base (res/sample.rc).
#include "platform/runtime/WinTypes.h"
#include "sample/info/SampleInfoStrings.h" // kIdsDefaultMethod, shared with the information

inline constexpr UINT kIdsSampleInUseFull = 2060;
inline constexpr UINT kIdsSampleInUseEdit = 2064;
inline constexpr UINT kIdsSampleHeldByRun = 2067;
inline constexpr UINT kIdsEmptyReport = 1568;
// Captions of the sections of a sample's report text (the information's is its table's title).
inline constexpr UINT kIdsInfoCaption = 1821;
inline constexpr UINT kIdsConditionsCaption = 1835;
// The caption of the data of an exported sample: entered or collected.
inline constexpr UINT kIdsEnteredDataCaption = 1916;
inline constexpr UINT kIdsCollectedDataCaption = 1917;
inline constexpr UINT kIdsNothingToReport = 2201;
inline constexpr UINT kIdsNotASample = 2203;
inline constexpr UINT kIdsSampleDamaged = 2204;
inline constexpr UINT kIdsSampleNotSaved = 2205;
inline constexpr UINT kIdsSummaryTitle = 2436;
inline constexpr UINT kIdsReportTitle = 2656;
inline constexpr UINT kIdsFileNotManaged = 3020;
