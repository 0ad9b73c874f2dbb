#pragma once
// Reads the control sets a script declared (plain values taken from the interpreter) into the
// job's control sets: a new control per unknown identifier, the declared values copied into it.
#include "udr/controls/UDRControlSet.h"
#include "udr/run/PyValue.h"

#include <stdexcept>
#include <string>

// A declaration that lacks a key the reading needs, or holds a value of the wrong type. The text
// reads like the interpreter's own error (UTF-8).
class CScriptValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "text" 1 ... "dft model" 10; 0 for any other text.
int ControlKindFromType(const std::string& type);
// The entry's text; throws CScriptValueError when it is missing or no text.
std::string GetDictString(const CPyValue& dict, const std::string& key);

void ParseControlSet(CUDRControlSet& set, const CPyValue& controls, const std::string& setId);
// True when the control was read completely.
bool ParseScriptControls(CUDRControlSet& set, const CPyValue& control);
void ParseSampleControl(CUDRSample& sample, const CPyValue& values);
void ParseListBoxItems(CUDRListBox& listBox, const CPyValue& values);
// Throws CScriptValueError for a kernel row of another length than the first.
void ParseDFTModelControl(CUDRDFTModel& model, const CPyValue& values);
void ReadDoubleList(const CPyValue& list, std::vector<double>& values);
