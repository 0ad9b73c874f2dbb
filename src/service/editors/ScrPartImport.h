#pragma once
// Reading a service test's parts from other files, and writing them to files of their own, for the
// test's forms. A read that fails leaves every part it would have replaced as it was, byte for byte:
// a failing read clears the part it reads, and the next save would write the emptied part over the
// test.
#include "core/text/Str.h"

#include <string>
#include <vector>

class CCoordSubset;
class CDataContainer;
class CFileSpec;
class CMMIEditor;
class CScrSample;
class CScrSegmentSubset;

// The name and the large part of a segment subset, put back on request.
class CScrPartSnapshot {
public:
    CScrPartSnapshot(CScrSegmentSubset& subset, CDataContainer& part);
    void Restore();

private:
    CScrSegmentSubset& m_subset;
    CDataContainer& m_part;
    CStr m_name;
    std::string m_bytes;
};

// The part from the file (a file of its own or a test holding one); success refreshes the editor's
// window and marks the editor modified, failure shows the file error for the chosen file.
bool ImportScrPart(CMMIEditor& editor, CScrSegmentSubset& subset, const CFileSpec& spec);
// The part (or the whole test) written, with what the editor's fields hold, to a file of its own;
// failure shows message 2062 and marks the editor modified. A window's own document that moved to
// the file takes its window along: title, Window menu, hub notices and a window with nothing unsaved.
bool SaveScrPartAs(CMMIEditor& editor, CCoordSubset& subset, const CFileSpec& spec);
// The information, conditions and report options of another test; all or nothing.
bool ImportScrTestSettings(CScrSample& test, const CFileSpec& spec);
