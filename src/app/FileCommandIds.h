#pragma once
// Command ids of the File menu's document commands and the mask of sample files, shared by the
// main frame's command handlers and the registry that enables them.

#include "platform/runtime/WinTypes.h"

inline constexpr UINT kNewSampleCommand = 1293;
inline constexpr UINT kMethodWizardCommand = 1300;
inline constexpr UINT kOpenCommand = 1052;
inline constexpr UINT kListFilesCommand = 1011;
inline constexpr UINT kReportCommand = 1018;
inline constexpr UINT kExportCommand = 1016;
inline constexpr const WCHAR* kSampleMask = u"*.SMP";
