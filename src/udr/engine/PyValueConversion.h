#pragma once
// Plain values to interpreter objects and back. Interpreter thread only, with the lock held.
#include "udr/run/PyValue.h"

struct _object;

// A new reference; none (with the interpreter's error set) when making it failed.
_object* MakePyObject(const CPyValue& value);
// Anything without a plain form becomes an "other" value holding its str().
CPyValue ReadPyObject(_object* object);
