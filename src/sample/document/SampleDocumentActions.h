#pragma once
// What the sample windows' buttons and combos do to the whole document: read it from another
// sample file, apply a method, add an operator's note to its log. Reading another file into the
// document is all or nothing: when any part of the read fails, every part the read touches is put
// back exactly as it was and the file error names the file.
#include "core/storage/FileSpec.h"

#include <memory>
#include <string>
#include <vector>

class CCoordSubset;
class CSampleBase;
class CT2Sample;
class CWnd;

// The stored form of the parts a read from another file replaces: information, material,
// penetrometer, conditions, report options and numbering.
class CSamplePartsSnapshot {
public:
    explicit CSamplePartsSnapshot(CT2Sample& sample);
    void Restore();

private:
    struct SPart {
        CCoordSubset* part;
        std::string bytes;
    };
    std::vector<SPart> m_parts;
};

// The sample's parts from the file; on failure the document is unchanged and the file error
// (naming the file) is posted.
bool ImportSampleParts(CT2Sample& sample, const CFileSpec& spec);
// The method's parts and numbering; all or nothing in the same way.
bool ApplyMethodToSample(CT2Sample& sample, const CFileSpec& spec);
// Asks for a sample file ("*.SMP", starting in the default data folder); false when cancelled.
bool ChooseSampleFileToImport(CWnd* parent, CFileSpec& chosen);
// The operator's note through the log entry dialog; true when an entry was added.
bool AddOperatorLogEntry(CSampleBase& sample, CWnd* parent);
