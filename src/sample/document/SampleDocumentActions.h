#pragma once
// What the sample windows' buttons and combos do to the whole document: read it from another
// sample file, apply a method, add an operator's note to its log. Reading another file into the
// document is all or nothing: when any part of the read fails, every part the read touches is put
// back exactly as it was and the file error names the file.
#include "core/storage/FileSpec.h"

#include <memory>
#include <string>
#include <vector>

class CContainer;
class CCoordSubset;
class CMethodCombo;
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

// The sample's parts from the file; the sample keeps its identification texts 1-3, which carry its
// ID. On failure the document is unchanged and the file error (naming the file) is posted.
bool ImportSampleParts(CT2Sample& sample, const CFileSpec& spec);
// The method's information, penetrometer, conditions and report options, all or nothing in the
// same way. The sample keeps its number; with keepIdentity its identification texts stay as they
// are, else the method's take the sample's number where they hold "$" (a Sample ID without it, as
// a method saved from a sample holds that sample's, gives way to the number). A sample that holds
// data takes no method: the operator is told which method and why.
bool ApplyMethodToSample(CT2Sample& sample, const CFileSpec& spec, bool keepIdentity);
// The method chosen in a sample window's method list: a saved sample keeps its identification, a
// new one (its window untitled) takes the method's. When it cannot be applied the sample names its
// method as before.
bool ApplyChosenMethod(CT2Sample& sample, CMethodCombo& combo, CContainer* window);
// Asks for a sample file ("*.SMP", starting in the default data folder); false when cancelled.
bool ChooseSampleFileToImport(CWnd* parent, CFileSpec& chosen);
// The operator's note through the log entry dialog; true when an entry was added.
bool AddOperatorLogEntry(CSampleBase& sample, CWnd* parent);
