#pragma once
// How the summary's editor pages are opened in a document window: the open page of the template
// (and of the given part, when several pages share a template) is brought to the front; else a
// child frame gets a new page, unless the template cannot be measured.
#include "core/storage/FileSpec.h"

#include <functional>

class CContainer;
class Editor;
class Hub;

bool OpenSummaryPage(CContainer* container, UINT templateId,
                     const std::function<bool(const Editor&)>& isThePage,
                     const std::function<void(CContainer*)>& makePage);

// The hub and file of the document the window edits, for the pages' change notices.
Hub* SummaryPageHub(CContainer* container);
CFileSpec SummaryPageFile(CContainer* container);
