/*
 * Turns a sample, its collected data and its report parameters into the texts of a report header
 * and writes them into the header item of each page. Create does most of the formatting once and
 * keeps the results as strings, next to unowned pointers to the sample info, the report parameters
 * and the penetrometer. FillHeader then writes one page from that record and changes nothing in it
 * but the page number. The program name is state shared by all records, and Create copies it, so
 * it has to be installed before the first record is made.
 */
#include "hgreports/header/SampleHeaderInfo.h"

#include "core/catalogue/FileSelectorInfo.h"
#include "core/runtime/DateTime.h"
#include "hgreports/header/HeaderStrings.h"
#include "reduction/prepared/ReductionDescriptors.h"
#include "reduction/prepared/T2PreparedData.h"
#include "reportsys/model/ReportHeaderData.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/document/T2Sample.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/measured/T2CollectedData.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "sample/report/T2ReportOptions.h"
#include "sample/report/T2ReportParams.h"

#include <boost/format.hpp>

namespace {

// A local static is built at the first call, so the name can be used even while other static
// objects are still being initialised.
CStr& ProgramName() {
    static CStr name;
    return name;
}

// The name without the first occurrence of the text of string 2557.
CStr WithoutSuffix(const CStr& name) {
    // An empty suffix text counts as not found, which returns the name whole.
    const CStr suffix(kIdsHeaderProgramSuffix);
    const int at = suffix.IsEmpty() ? -1 : name.Find(suffix);
    if (at < 0)
        return name;
    // With the name "Prog Demo v1" and the suffix " Demo", at is 4; the left 4 and the right 12 -
    // 4 - 5 = 3 characters give "Prog v1".
    return CStr(name.Left(at), name.Right(name.GetLength() - at - suffix.GetLength()));
}

CStr DateTimeText(const CDateTime& when) {
    CDateTime copy = when;
    return copy.FormatDateTime();
}

// A missing penetrometer, like a kind that is neither blank run nor calculated, ends at the text
// for no correction.
CStr PenetrometerTypeText(const CT2PenetrometerProp* pen, const CT2ReportParams& params) {
    const WORD kind = pen != nullptr ? pen->m_correctionType : static_cast<WORD>(CORRECTION_NONE);
    UINT id = kIdsHeaderBlankNone;
    if (kind == CORRECTION_BLANK_RUN)
        id = kIdsHeaderBlankRun;
    else if (kind == CORRECTION_CALCULATED)
        id = kIdsHeaderBlankCalculated;
    // Relies on each base id having its compressibility variant right after it: a calculated
    // correction with compressibility gives 19928 + 1 = 19929. Renumbering these strings has to
    // keep the pairs together.
    if (params.correctCompressibility != 0)
        ++id;
    return CStr(id);
}

} // namespace

// A later call changes the name for records made afterwards; a record that exists keeps the text
// it took.
void SetSampleHeaderProgramName(const CStr& name) {
    ProgramName() = name;
}

const CStr& GetSampleHeaderProgramName() {
    return ProgramName();
}

// Each side is first reduced to its serial, or to an empty text when the status does not count it;
// from there on the empty text alone decides what is shown. Both output texts are overwritten in
// every case.
void MakeInstrumentTexts(WORD status, const CStr& lowSerial, const CStr& highSerial, WORD lowPort,
                         WORD highPort, CStr& serialText, CStr& portText) {
    const bool lowCounts =
        (status & (SAMPLE_ANALYSING | SAMPLE_LOW_PRESSURE_DATA | SAMPLE_HIGH_PRESSURE_DATA)) != 0;
    const bool highCounts = (status & (SAMPLE_ANALYSING | SAMPLE_HIGH_PRESSURE_DATA)) != 0;
    const CStr lowText = lowCounts ? lowSerial : CStr();
    const CStr highText = highCounts ? highSerial : CStr();
    serialText = CStr();
    // Serials "101" and "102" give "101/102"; two equal serials, one instrument doing both parts,
    // appear once.
    if (!lowText.IsEmpty() && !highText.IsEmpty() && lowText != highText)
        serialText = CStr(FormatFromText(u"%1%/%2%") % lowText % highText);
    else
        serialText = !lowText.IsEmpty() ? lowText : highText;

    // A port counts only together with a serial, so a port number without one is dropped.
    const int low = !lowText.IsEmpty() ? lowPort : 0;
    const int high = !highText.IsEmpty() ? highPort : 0;
    portText = CStr();
    if (low > 0)
        portText = CStr(FormatFromResource(kIdsHeaderPort) % low);
    // Low port 1 and high port 2 append "/2" to the low port's text; a high port 2 alone puts
    // "--/2" into its own format, so the dashes mark the low side as absent.
    if (high > 0) {
        if (low < 1)
            portText = CStr(FormatFromResource(kIdsHeaderHighPort) % CStr(FormatFromText(u"--/%1%") % high));
        else
            portText += FormatFromText(u"/%1%") % high;
    }
}

CFileSpec FindHeaderLogo(const CStr& logoFile) {
    if (logoFile.IsEmpty())
        return CFileSpec();
    const CFileSpec stored(logoFile);
    if (stored.IsRegularFile())
        return stored;
    const CStr name = stored.GetFileName();
    // These names would stand for a folder and not for a picture, so the search ends before the
    // program folder is tried.
    if (name.IsEmpty() || name == CStr(u".") || name == CStr(u".."))
        return CFileSpec();
    const CFileSpec local(CStr(ProgramFolderText(), name));
    return local.IsRegularFile() ? local : CFileSpec();
}

// The report options and the collected data are dereferenced untested, so the sample must have
// both. The sample info, the penetrometer and the analysis conditions may be missing; their texts
// then stay empty or are left out.
std::unique_ptr<SSampleHeaderInfo> SSampleHeaderInfo::Create(const CT2Sample& sample,
                                                             const CT2PreparedData& data,
                                                             const TFormattedNumeric<double>& pressure,
                                                             const TFormattedNumeric<double>& value) {
    auto record = std::make_unique<SSampleHeaderInfo>();
    const CT2ReportParams& params = sample.GetReportOptions()->GetParams();
    const CT2CollectedData& collected = *sample.GetT2CollectedData();
    record->info = sample.GetT2SampleInfo();
    // Only the address is kept, so FillHeader reads the logo's visibility and size at each page,
    // while the title below is a copy.
    record->reportParams = &params;
    record->penetrometer = sample.GetPenetrometerProp();
    record->imageFile = FindHeaderLogo(params.logoFile);
    record->title = params.showHeaderText != 0 ? params.headerText : CStr();
    record->programName = WithoutSuffix(GetSampleHeaderProgramName());
    record->dataProgramName = collected.GetProgramText();
    MakeInstrumentTexts(sample.GetStatus(), collected.GetLowPressureSerial(),
                        collected.GetHighPressureSerial(), collected.GetLowPressurePort(),
                        collected.GetHighPressurePort(), record->serialText, record->portText);
    record->filePath = sample.GetFileSpec().GetCompactPath(54);
    record->lowPressureEnd = DateTimeText(collected.GetLowPressureEnd());
    record->highPressureEnd = DateTimeText(collected.GetHighPressureEnd());
    record->stemUsedText = DPercentStem(data.GetPercentStemUsed()).FormatWithUnit();
    // Taken once here, so all pages of the record carry the same report time.
    record->reportTime = CDateTime().FormatDateTime();
    record->SetPressureText(pressure, value);
    record->penetrometerTypeText = PenetrometerTypeText(record->penetrometer, params);
    // Without conditions or mercury both texts stay empty, and FillHeader still writes their
    // labels.
    if (const CT2AnalysisCond* conditions = sample.GetAnalysisCond(); conditions && conditions->m_mercury) {
        record->mercuryValue1 = conditions->m_mercury->m_advancingAngle.FormatWithUnit();
        record->mercuryValue2 = conditions->m_mercury->m_recedingAngle.FormatWithUnit();
    }
    record->optionText = CStr(params.reductionOptionA != 0 ? kIdsHeaderYes : kIdsHeaderNo);
    record->showTemperature = collected.IsTemperatureRecorded() ? 1 : 0;
    if (record->showTemperature != 0)
        record->temperatureText = collected.GetMercuryTemperature().FormatWithUnit();
    return record;
}

// Create calls this once; a later call replaces the text for the pages filled after it. The
// pressure goes first into the format and the value, with its unit, second.
void SSampleHeaderInfo::SetPressureText(const TFormattedNumeric<double>& pressure,
                                        const TFormattedNumeric<double>& value) {
    pressureText = CStr(FormatFromResource(kIdsHeaderPressureFormat) % pressure.FormatForDisplay() %
                        value.FormatWithUnit());
}

void SSampleHeaderInfo::FillHeader(CReportHeaderData& header) {
    // Create leaves the title empty when the header text is switched off, so this one test covers
    // both a hidden and an empty title.
    header.SetTitleShown(!title.IsEmpty());
    header.SetTitle(title);
    // The file was found as a plain file through its local form, which the picture reader takes.
    CStr picture;
    picture = imageFile.GetLocalPath();
    header.SetImageFile(picture);
    if (reportParams != nullptr) {
        header.SetImageShown(reportParams->showLogo != 0);
        header.SetImageSize(reportParams->logoHeight.GetValue(), reportParams->logoWidth.GetValue());
    }
    header.SetTable1Column1(programName);
    header.SetTable1Column2(dataProgramName, serialText, CStr(), portText);
    // The number is handed over before it is counted up, so three calls on a new record give pages
    // 1, 2 and 3. Filling the same page twice would use up two numbers.
    header.SetTable1Column3Number(static_cast<int>(pageNumber));
    ++pageNumber;

    if (info != nullptr) {
        // The first text is added without asking whether it is hidden; only texts 2 to 4 can be
        // left out.
        header.AddTable2Row(info->GetCaption(1), info->GetIdentText(1));
        header.SetNoteText(info->GetNotes());
        for (int n = 2; n <= 4; ++n) {
            if (!info->IsTextHidden(n))
                header.AddTable2Row(info->GetCaption(n), info->GetIdentText(n));
        }
    }
    header.AddTable2ValueRow(filePath, CStr());

    // The pairs are added one after another, so the order of these calls is the order in which the
    // header receives them.
    const auto pair = [&](UINT label, const CStr& text) { header.AddTable3Pair(CStr(label), text); };
    pair(kIdsHeaderLowPressureEnd, lowPressureEnd);
    pair(kIdsHeaderSampleMass, info != nullptr ? info->GetSampleMassValue().FormatWithUnit() : CStr());
    pair(kIdsHeaderHighPressureEnd, highPressureEnd);
    pair(kIdsHeaderStemUsed, stemUsedText);
    pair(kIdsHeaderReportTime, reportTime);
    pair(kIdsHeaderOption, optionText);
    if (showPressureText != 0)
        pair(kIdsHeaderPressure, pressureText);
    else
        header.AddTable3Pair(CStr(), CStr());
    pair(kIdsHeaderPenetrometerType, penetrometerTypeText);
    pair(kIdsHeaderMercury1, mercuryValue1);
    if (showTemperature != 0)
        pair(kIdsHeaderTemperature, temperatureText);
    pair(kIdsHeaderMercury2, mercuryValue2);
    pair(kIdsHeaderAssemblyMass, info != nullptr ? info->GetAssemblyMass().FormatWithUnit() : CStr());
    if (penetrometer != nullptr) {
        pair(kIdsHeaderPenetrometer, penetrometer->GetText());
        pair(kIdsHeaderPenetrometerValue1, penetrometer->m_constant.FormatWithUnit());
        pair(kIdsHeaderPenetrometerValue2, penetrometer->m_stemVolume.FormatWithUnit());
    }
}
