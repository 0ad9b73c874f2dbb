#pragma once
// How the step list page reaches the steps of another script file. The documents that hold
// scripts live above this library, so the page asks through this interface and the program
// installs the documents' opener at start-up; without one the page offers no import.
#include "core/storage/FileSpec.h"

#include <memory>

class CScrAnlScript;

// A script document held open for its step list; destroying it closes the document.
class IScrOpenedScript {
public:
    virtual ~IScrOpenedScript() = default;
    virtual const CScrAnlScript& GetScript() const = 0;
};

class IScrScriptOpener {
public:
    virtual ~IScrScriptOpener() = default;
    // Opens the file as a script document of the variant, for reading. Null when it does not
    // open; the document has then told the operator why.
    virtual std::unique_ptr<IScrOpenedScript> Open(int variant, const CFileSpec& file) = 0;
};

// Not owned; null removes it. Returns the previous one.
IScrScriptOpener* SetScrScriptOpener(IScrScriptOpener* opener);
IScrScriptOpener* GetScrScriptOpener();
