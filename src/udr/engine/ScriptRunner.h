#pragma once
// The run of one report script on the interpreter thread: the parameters, the stored module, the
// user's script and the reading of what it made. Part of the script engine module.
#include <string>

class CUDRScript;
struct SUDRAxisRange;

// True when the script ran and its results were read; otherwise the job's message holds the
// traceback, or its results hold the captured output. storedModule is the source of the module
// every script runs in. Interpreter thread only, with the interpreter lock held.
bool RunReportScriptInInterpreter(CUDRScript& job, const std::string& storedModule);
