#pragma once
// A sample as its file holds it on the disk. It is read through a catalogue of its own, which no
// window or run shares: the program's catalogue answers a reader of a file with the unsaved copy
// of a window that edits it, and what a window holds unsaved never enters a run's end report or
// its live graph. The sample lives no longer than this object.
#include "core/storage/FileSpec.h"

#include <memory>

class CFileManager;
class CT2Sample;

class CSavedSample {
public:
    explicit CSavedSample(const CFileSpec& spec);
    ~CSavedSample();
    CSavedSample(const CSavedSample&) = delete;
    CSavedSample& operator=(const CSavedSample&) = delete;

    // Null when the file could not be read as a sample.
    CT2Sample* Get() const;
    // The sample, for a caller that deletes it while this object lives (a report does).
    std::unique_ptr<CT2Sample> Take();

private:
    std::unique_ptr<CFileManager> m_catalogue;
    std::unique_ptr<CT2Sample> m_sample;
};
