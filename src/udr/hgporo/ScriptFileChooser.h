#pragma once
// Asking the operator for Python script files through the program's file selector, then reading
// the chosen files as one batch.
#include "platform/runtime/WinTypes.h"
#include "udr/hgporo/ScriptFiles.h"

class CWnd;

// The system file dialog in the scripts folder with the caption of captionId; several files when
// maxFiles > 1, at most maxFiles of them read. Cancel answers code kScriptFilesCancelled and no files.
SScriptFileBatch ChooseScriptFiles(UINT captionId, int maxFiles, CWnd* parent);

// Tells the operator what the batch's code and unreadable files mean; whether its files may be added.
bool ReportScriptFileBatch(const SScriptFileBatch& batch, HWND parent);
