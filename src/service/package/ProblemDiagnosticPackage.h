#pragma once
// One problem-diagnostic package for support: a zip archive holding, in this order, the operator's
// information as "UserInformation.TXT", the chosen files, the program's settings with their
// passwords and access tokens emptied, and the unit's information file, event log and calibration
// file, each under its file name. Everything goes in from memory or straight from its file, so
// nothing is left beside the unit's files. A name already in the archive gets "_2", "_3" ... before
// its extension; a file chosen twice goes in once. What could not be packed is named in one message;
// an archive that could not be completed is not left behind.
#include "core/storage/FileSpec.h"
#include "core/text/Str.h"

#include <array>
#include <string>
#include <vector>

struct SProblemPackage {
    std::array<CStr, 5> texts;
    CStr description;
    std::vector<CFileSpec> files;
    CFileSpec settings;
    CFileSpec information;
    CFileSpec eventLog;
    CFileSpec calibration;
};

struct SPackageOutcome {
    // The archive is complete at its path.
    bool written = false;
    // One line per source left out, and the archive's own failure.
    std::vector<CStr> failures;
    // All of it as the message shown; empty when everything went in.
    CStr message;
};

// The entry name of the operator's information.
inline constexpr const char16_t* kUserInformationName = u"UserInformation.TXT";

// The operator's information as UTF-16LE with a byte-order mark: the six labels (strings 2909 to
// 2914) each followed by its text and "\n", with "\r\n" in the second text and in the description
// made "\n".
std::string BuildUserInformation(const std::array<CStr, 5>& texts, const CStr& description);

// String 2916 filled with the serial number, the year, the month and the day, as a file name
// (characters a file name cannot hold become "_"), with the extension "zip".
CStr ProposeArchiveName(const CStr& serial, int year, int month, int day);

// name, or name_2.ext, name_3.ext ... when taken; names compare without case, as unpacking on a
// system that ignores case would.
CStr UniqueEntryName(const CStr& name, const std::vector<CStr>& taken);

SPackageOutcome WriteProblemPackage(const CFileSpec& archive, const SProblemPackage& package);
