#pragma once
// String ids of the analysis runs: the station samples, the wizard types and the run states.
#include "platform/runtime/WinTypes.h"

namespace NRunStrings {

// Station samples.
constexpr UINT kNotASample = 1397;
constexpr UINT kStatusNotAccepted = 1518;
constexpr UINT kSampleBrowseCaption = 1626;
constexpr UINT kOpenDefaultFile = 1773;
constexpr UINT kAlreadyChosen = 2604;
constexpr UINT kTooManyChosen = 2605;
constexpr UINT kFolderMissing = 2646;
constexpr UINT kNotWritable = 2647;
constexpr UINT kCloseWindowFirst = 30094;
constexpr UINT kStoredFileGone = 3147;
constexpr UINT kDamagedNotTaken = 5120;
constexpr UINT kReadOnlyNotTaken = 5121;
// A run's data that could not be saved.
constexpr UINT kFileReplacedReason = 5161;
constexpr UINT kUnsavedSampleLine = 5162;
constexpr UINT kChooseAnotherName = 5163;
constexpr UINT kStatusNotPutBack = 5164;
constexpr UINT kEventFileReplaced = 5165;
constexpr UINT kUnsavedNotice = 5166;
constexpr UINT kUnsavedQuestion = 5167;
constexpr UINT kSaveAgainButton = 5168;
constexpr UINT kStillUnsaved = 5169;
constexpr UINT kNotSavedBeforeStart = 5178;
constexpr UINT kUnsavedAsTheProgramEnds = 5179;
// A run's data let go, and the runs an end without a question left unfinished.
constexpr UINT kRunDataLetGo = 5190;
constexpr UINT kRunDataNotPutBack = 5191;
constexpr UINT kUnfinishedRuns = 5192;
constexpr UINT kUnfinishedNotPutBack = 5193;
constexpr UINT kEventRunPutBack = 5194;
constexpr UINT kRunNotNoted = 5195;
constexpr UINT kRunNotCopied = 5251;
constexpr UINT kUnfinishedTriedAgain = 5252;
constexpr UINT kUnfinishedSomeNotPutBack = 5253;
constexpr UINT kEventPutBackAtStart = 5254;
constexpr UINT kEventNotPutBackAtStart = 5255;
constexpr UINT kNoCopyReason = 5256;
constexpr UINT kRunDataLetGoNotPutBack = 5257;
constexpr UINT kSavedSinceReason = 5258;
constexpr UINT kSavedSinceCopyKept = 5259;
// A sample file renamed during its run keeps the status of a run going under its new name.
constexpr UINT kEventSampleRenamed = 5199;

// Wizard types.
constexpr UINT kConditionsDiffer = 30372;
constexpr UINT kBlankRunNeedsTwo = 30373;
constexpr UINT kTrimTableQuestion = 30374;
constexpr UINT kAboveMaxPressure = 30375;
constexpr UINT kTooManyPoints = 30377;
constexpr UINT kLowPressureRowAboveLimit = 30359;
constexpr UINT kRowBelowFillPressure = 30360;
constexpr UINT kNoHighPressureRows = 30361;

// Run states: sample log entries.
constexpr UINT kLogLPStarted = 30392;
constexpr UINT kLogHPStarted = 30393;
constexpr UINT kLogLPEnded = 30394;
constexpr UINT kLogHPEnded = 30395;
constexpr UINT kLogLPStopped = 30396;
constexpr UINT kLogHPStopped = 30397;
constexpr UINT kLogBlocksSkipped = 30398;
constexpr UINT kLogBlockDropped = 30399;
constexpr UINT kLogEarlierHPRun = 5124;
constexpr UINT kLogLPInterrupted = 30385;
constexpr UINT kLogHPInterrupted = 30386;
// Run states: event log entries.
constexpr UINT kEventLPStarted = 30400;
constexpr UINT kEventHPStarted = 30401;
constexpr UINT kEventLPDone = 30402;
constexpr UINT kEventHPDone = 30403;
constexpr UINT kEventLPInterrupted = 30387;
constexpr UINT kEventHPInterrupted = 30388;
constexpr UINT kEventSaveFailed = 30390;
// Prompt texts: 30404 + text index.
constexpr UINT kPromptTextBase = 30404;

} // namespace NRunStrings
