#pragma once
// How the model items open their editor pages beside the report options: one page per item (found
// by the item it edits, which is the page's data object), made with the hub and file of the report
// options being edited, so that the page follows the sample's read-only state.
#include "platform/runtime/WinTypes.h"

#include <functional>

class CContainer;
class CDataContainer;
class CFileSpec;
class Hub;

using ModelPageMaker = std::function<void(CContainer* child, Hub* hub, const CFileSpec& spec)>;

bool OpenModelEditorPage(CContainer* container, UINT templateId, const CDataContainer* item,
                         const ModelPageMaker& makePage);
