/*
 * Numeric ids by which the measured-data code asks for its resource texts, as plain labels, as
 * templates with placeholders to fill, or as titles. Each value has to match the entry of the same
 * number in the resource script, so the two change together. Some constants stand for the start of
 * a consecutive run whose other ids are reached by adding to it, and those numbers must stay free
 * and in order.
 */
#pragma once
// Identifiers of the texts of the measured data, the sample log and sample numbering (res/sample.rc).
#include "platform/runtime/WinTypes.h"

// Sample numbering.
inline constexpr UINT kIdsSequenceTooFewDigits = 1811;
inline constexpr UINT kIdsSequenceOverflow = 1812;
inline constexpr UINT kIdsTemplateWithoutMark = 1813;
// Sample log.
inline constexpr UINT kIdsUserLogEntry = 2035;
inline constexpr UINT kIdsLogDateHead = 2036;
inline constexpr UINT kIdsLogTimeHead = 2037;
inline constexpr UINT kIdsLogTextHead = 2038;
inline constexpr UINT kIdsLogTitle = 2158;
// Text import.
inline constexpr UINT kIdsClipboardSource = 3066;
inline constexpr UINT kIdsImportFailed = 20100;
inline constexpr UINT kIdsImportLimit = 20102;
inline constexpr UINT kIdsImportNoPairs = 20103;
inline constexpr UINT kIdsImportNoHeader = 20104;
inline constexpr UINT kIdsImportFormatHelp = 20105;
inline constexpr UINT kIdsImportTableLimit = 20106;
// Penetrometer and blank correction.
inline constexpr UINT kIdsBlankNotOpened = 19080;
inline constexpr UINT kIdsBlankNoPoint = 19081;
inline constexpr UINT kIdsBlankAdjusted = 19082;
inline constexpr UINT kIdsNoBlankDescription = 19084;
inline constexpr UINT kIdsPenNotSaved = 19085;
inline constexpr UINT kIdsPenHeldByRun = 19087;
inline constexpr UINT kIdsPenTitle = 19092;
inline constexpr UINT kIdsPenName = 19093;
inline constexpr UINT kIdsPenAssemblyMass = 19094;
inline constexpr UINT kIdsPenConstant = 19095;
inline constexpr UINT kIdsPenVolume = 19096;
inline constexpr UINT kIdsPenStemVolume = 19097;
inline constexpr UINT kIdsPenHeadPressure = 19098;
inline constexpr UINT kIdsPenBlankFile = 19099;
inline constexpr UINT kIdsCorrectionType = 20143;
inline constexpr UINT kIdsCorrectionBlank = 19926;
inline constexpr UINT kIdsCorrectionCalculated = 19928;
inline constexpr UINT kIdsCorrectionNone = 19930;
// Collected data.
inline constexpr UINT kIdsPointTableTitle = 19536;
inline constexpr UINT kIdsCollectedTitle = 19537;
// The report adds 1, 2 and 3 to this id for port, start and end, so the four texts must keep their
// consecutive numbers.
inline constexpr UINT kIdsLPSerial = 19538; // 19539 port, 19540 start, 19541 end
inline constexpr UINT kIdsHPSerial = 19542; // 19543 port, 19544 start, 19545 end
inline constexpr UINT kIdsPressureHead = 19546;
inline constexpr UINT kIdsVolumeHead = 19547;
// Serves twice in the point table: as the head of the mark column and as the mark in the row of
// the last low-pressure point.
inline constexpr UINT kIdsLPEndMark = 19548;
inline constexpr UINT kIdsExcludedMark = 19549;
inline constexpr UINT kIdsMinutesHead = 19550;
// A template rather than a finished label: the picofarad text is filled in as its unit.
inline constexpr UINT kIdsReadingHead = 19551;
inline constexpr UINT kIdsRawPressureHead = 19552;
// A template with two arguments, in this order: the sample's display path and the point limit.
inline constexpr UINT kIdsPointLimitReached = 19553;
inline constexpr UINT kIdsCollectedNotWritten = 19554;
inline constexpr UINT kIdsPicofarad = 19601;
