#pragma once
// What the wizard header and its prompts need of the subsystems above the forms: the instrument
// unit and its event log, the run state and run controller of an analysis, and the samples of
// that analysis with their documents. Those subsystems implement these interfaces; tests use
// doubles.
#include "core/text/Str.h"

#include <memory>

class CDateTime;
class CFileSpec;

// The shared object of one instrument unit.
class IInstrumentUnit {
public:
    virtual ~IInstrumentUnit() = default;
    virtual CStr GetName() const = 0;
    virtual int GetPortNumber() const = 0;
};

// The instrument's event log, held as a shared reference.
class IInstrumentEventLog {
public:
    virtual ~IInstrumentEventLog() = default;
    // An entry of category 0 (Analysis).
    virtual void AddAnalysisEntry(const CDateTime& time, const CStr& text, int extra) = 0;
};

// A sample document as the header and the prompts use it.
class ISampleDocument {
public:
    virtual ~ISampleDocument() = default;
    virtual CFileSpec GetFileSpec() const = 0;
    virtual bool HasSampleLog() const = 0;
    // Appends to the sample's log when it has one.
    virtual void AddLogEntry(const CDateTime& time, const CStr& text) = 0;
};

// The samples of one analysis, shared between the run and its step header.
class IAnalysisSamplesData {
public:
    virtual ~IAnalysisSamplesData() = default;
    virtual int GetSampleCount() const = 0;
    virtual bool IsSingleSample() const = 0;
    virtual int GetCurrentSlot() const = 0;
    // 0 outside the slot range and, in single-sample mode, for the other slots. 0 and 5: the slot
    // is not offered; 2: the state prompt kind 2 acts on.
    virtual WORD GetSampleState(int slot) const = 0;
    // The slot's tick word, which stays where it is for the life of the samples data; null outside
    // the slot range and, in single-sample mode, for the other slots.
    virtual short* GetTickWord(int slot) = 0;
    // Null when the slot has no sample or is out of range.
    virtual std::shared_ptr<ISampleDocument> GetEntry(int slot) const = 0;
    virtual void MarkSamples(int mark) = 0;
};

// The run state of an analysis: the actions of the four prompt kinds and what shapes the prompts.
class CAnalysisStateInterface {
public:
    virtual ~CAnalysisStateInterface() = default;
    virtual void PerformAction0() = 0;
    virtual void PerformAction1() = 0;
    virtual void PerformAction2() = 0;
    virtual void PerformAction3() = 0;
    // The tick a sample's box starts with in a prompt of the kind.
    virtual BYTE GetDefaultTick(int kind, int slot) = 0;
    // Whether the prompt of kind 0, of kinds 1 and 2, and of kind 3 lists the samples to tick.
    virtual bool IsAction0PerSample() = 0;
    virtual bool AreActions1And2PerSample() = 0;
    virtual bool IsAction3PerSample() = 0;
    // Where the state's action of a prompt kind differs from what the header's texts say: the
    // prompt's title (the unit's name as %1%) and its log entry (the sample's path %1%, its port
    // %2%). 0 keeps the header's own text.
    virtual UINT GetPromptTitleId(int /*kind*/) { return 0; }
    virtual UINT GetActionLogTextId(int /*kind*/) { return 0; }
};

// The run controller bound to the header's controller button.
class IRunController {
public:
    virtual ~IRunController() = default;
    virtual void SelectPort(int port) = 0;
    virtual void RunAction() = 0;
};
