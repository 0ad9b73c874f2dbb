#pragma once
// String, message and template identifiers of the problem-diagnostic package.
#include "platform/runtime/WinTypes.h"

inline constexpr UINT kIdsProbDiagUnbound = 1420;
// The labels of the user-information text, one per line: the five stored texts and the problem
// description.
inline constexpr UINT kIdsProbDiagFirstLabel = 2909;
inline constexpr UINT kIdsProbDiagDescriptionLabel = 2914;
// The proposed archive name: the serial number, the year, the month and the day.
inline constexpr UINT kIdsProbDiagArchiveName = 2916;
inline constexpr UINT kIdsProbDiagArchiveTitle = 2917;
// What could not be packed, and an archive that could not be written.
inline constexpr UINT kIdsProbDiagIncomplete = 2918;
inline constexpr UINT kIdsProbDiagFailed = 2919;
inline constexpr UINT kIdsProbDiagUnreadable = 2920;
// The add-files selector: its caption and its combined entry.
inline constexpr UINT kIdsProbDiagAddFilesCaption = 1613;
inline constexpr UINT kIdsProbDiagAllDocuments = 1330;
