#pragma once
// The process-wide map from subset type code to the factory that builds the data object of a file,
// with the precedence by which a file holding several registered subsets is taken as one kind of
// document rather than another.
#include "core/storage/FileSpec.h"
#include "platform/runtime/WinTypes.h"

#include <functional>
#include <memory>
#include <set>

class CCoordSubset;

enum ESubsetPrecedence : int {
    PRECEDENCE_SAMPLE = 3, // the sample choice
    PRECEDENCE_METHOD = 4, // the method choice, taken before any other
};

using CoordSubsetFactory = std::function<std::unique_ptr<CCoordSubset>(const CFileSpec& spec, int mode)>;

// A code already present keeps its first entry; false then.
bool RegisterCoordSubsetFactory(WORD code, CoordSubsetFactory factory, int precedence, WORD value = 0);
bool HasCoordSubsetFactory(WORD code);
// The precedence the code was registered with; -1 without a factory.
int GetCoordSubsetPrecedence(WORD code);

// The object of the code for the file, bound or not; none without a factory or when the factory
// makes none. An unbound object's folder or file problem is posted; with report set, so is any
// other file error.
std::unique_ptr<CCoordSubset> CreateCoordSubset(WORD code, const CFileSpec& spec, int mode, bool report);
// As above, for a file whether it exists the caller knows already (from a look at its folder's names):
// the file itself is not asked.
std::unique_ptr<CCoordSubset> CreateCoordSubset(WORD code, const CFileSpec& spec, int mode, bool report,
                                                bool fileExists);
// The object of the document kind the file holds: a method before a sample before the registered
// type of the highest precedence (the higher code among equals); none when the file cannot be read
// or holds no registered subset.
std::unique_ptr<CCoordSubset> CreateCoordSubsetFromFile(const CFileSpec& spec, int mode, bool report);
// "The file ... cannot be written" with the reason the file system gives (write-protected, a
// read-only file system, ...) and its error number; without a reason when the file may be written.
CStr NotWritableMessage(const CFileSpec& spec);
// The code CreateCoordSubsetFromFile builds for a file holding these subset types; 0 for none.
WORD ChooseSubsetCode(const std::set<WORD>& types);
