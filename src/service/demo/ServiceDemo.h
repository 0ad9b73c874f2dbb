#pragma once
// The demonstration tests the program folder starts with: two templates, a test ready to run and
// an example test holding recorded data made here (not by a unit). Written through the documents
// themselves, so they are what the program writes.
#include "core/text/Str.h"

class CFileManager;
class CScrAnlScript;

// The script of the quick check: record LP pressure, vacuum and temperature every second as
// "Readings", wait the seconds, end the recording, store them once more as "Final".
void BuildCheckScript(CScrAnlScript& script, double waitSeconds);

// Each writer creates its file (through the catalogue) and answers whether it was saved.
bool WriteQuickCheck(CFileManager& catalogue, const CStr& path);
bool WriteConfirmedCheck(CFileManager& catalogue, const CStr& path);
bool WriteServiceCheck(CFileManager& catalogue, const CStr& path);
bool WriteExampleTest(CFileManager& catalogue, const CStr& path);

// The four files into `service/` and `service/template/` of the folder; a file already there is
// left as it is. Answers whether every file is there afterwards.
bool WriteDemonstrationTests(CFileManager& catalogue, const CStr& programFolder);
