#pragma once
// Plain values to interpreter objects and back. Interpreter thread only, with the lock held.
#include "udr/run/PyValue.h"

#include <cstddef>
#include <string>

struct _object;

// A new reference; none (with the interpreter's error set) when making it failed.
_object* MakePyObject(const CPyValue& value);

// What one run may take back from a script. A script can hand back anything: a list that holds
// itself, nesting thousands deep, one text of a gigabyte or a million references to it. Every
// value read back is charged here, so no such value can exhaust the program's stack or memory;
// a value beyond a bound fails the run with a CScriptValueError that names the result key the
// value came from.
class CPyReadBudget {
public:
    static constexpr std::size_t kMaxDepth = 64;
    static constexpr std::size_t kMaxTextBytes = std::size_t{1} << 20;
    static constexpr std::size_t kMaxTotalTextBytes = std::size_t{64} << 20;
    static constexpr std::size_t kMaxValues = 1'000'000;

    // The UTF-8 form of a str object, charged as one value and its bytes.
    std::string Text(_object* text, const std::string& key);
    // One value more; throws when the run has read too many.
    void ChargeValue(const std::string& key);

private:
    void ChargeText(std::size_t bytes, const std::string& key);

    std::size_t m_values = 0;
    std::size_t m_textBytes = 0;
};

// The plain form of a value under the result key. Anything without a plain form becomes an
// "other" value holding its str(). Throws CScriptValueError for a value that holds itself, nests
// deeper than the budget allows, exceeds its text or value bounds, or is a dictionary with a key
// that is no text.
CPyValue ReadPyObject(_object* object, const std::string& key, CPyReadBudget& budget);
