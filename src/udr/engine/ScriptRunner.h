#pragma once
// The run of one report script on the interpreter thread: the parameters, the stored module, the
// user's script and the reading of what it made.
class CUDRScript;
struct SUDRAxisRange;

// True when the script ran and its results were read; otherwise the job's message holds the
// traceback, or its results hold the captured output. Interpreter thread only.
bool RunReportScript(CUDRScript& job);
