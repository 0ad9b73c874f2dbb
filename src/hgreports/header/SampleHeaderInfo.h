#pragma once
// What the header of every page of one sample's report shows: gathered once when the report
// starts, then filled into the header item of each page, whose page number it counts.
#include "core/storage/FileSpec.h"
#include "core/text/Str.h"
#include "core/units/FormattedNumeric.h"
#include "platform/runtime/WinTypes.h"

#include <memory>

class CReportHeaderData;
class CT2CollectedData;
class CT2PenetrometerProp;
class CT2PreparedData;
class CT2ReportParams;
class CT2Sample;
class CT2SampleInfo;

// The program's name as the header shows it. The application knows it (its version information
// lives above the report items), so it installs it at start-up; empty until then.
void SetSampleHeaderProgramName(const CStr& name);
const CStr& GetSampleHeaderProgramName();

// The instrument and port texts of the header from the sample's status word and the serials and
// ports of the collected data: the low-pressure side counts while the status says analysis, low-
// or high-pressure data, the high-pressure side while it says analysis or high-pressure data.
void MakeInstrumentTexts(WORD status, const CStr& lowSerial, const CStr& highSerial, WORD lowPort,
                         WORD highPort, CStr& serialText, CStr& portText);

// The picture of the header: the logo file of the report parameters when it is a plain file,
// else the file of the same name in the program folder when that is one; else no file. The name
// alone is looked up there, never a folder part of the stored path.
CFileSpec FindHeaderLogo(const CStr& logoFile);

struct SSampleHeaderInfo {
    // Gathers the texts of the sample and its prepared data; the pressure text is made from the
    // two values the report gives (SetPressureText). The sample must outlive the record.
    static std::unique_ptr<SSampleHeaderInfo> Create(const CT2Sample& sample, const CT2PreparedData& data,
                                                     const TFormattedNumeric<double>& pressure,
                                                     const TFormattedNumeric<double>& value);
    // Ends the record made for one report.
    static void Delete(std::unique_ptr<SSampleHeaderInfo>& record) { record.reset(); }

    void SetPressureText(const TFormattedNumeric<double>& pressure, const TFormattedNumeric<double>& value);
    void SetShowPressureText(bool show) { showPressureText = show ? 1 : 0; }
    // Fills one page's header and counts the page.
    void FillHeader(CReportHeaderData& header);

    const CT2SampleInfo* info = nullptr;
    const CT2ReportParams* reportParams = nullptr;
    // Not owned; null when the sample has no penetrometer.
    const CT2PenetrometerProp* penetrometer = nullptr;
    CFileSpec imageFile;
    CStr title;
    CStr programName;
    CStr dataProgramName;
    CStr serialText;
    CStr portText;
    CStr filePath;
    CStr lowPressureEnd;
    CStr highPressureEnd;
    CStr stemUsedText;
    CStr reportTime;
    DWORD showPressureText = 1;
    CStr pressureText;
    CStr penetrometerTypeText;
    CStr mercuryValue1;
    CStr mercuryValue2;
    CStr optionText;
    DWORD showTemperature = 0;
    CStr temperatureText;
    DWORD pageNumber = 1;
};
