#pragma once
// How an editor page is opened beside the others of a document window: the open page of the
// template (and of the given part, when several pages share a template) is brought to the front;
// else a child frame gets a new page, unless the template cannot be measured, in which case
// nothing is opened.
#include "platform/runtime/WinTypes.h"

#include <functional>

class CContainer;
class Editor;

// owner keys the new child frame; null takes the window's current page.
bool OpenChildPage(CContainer* container, UINT templateId,
                   const std::function<bool(const Editor&)>& isThePage,
                   const std::function<void(CContainer*)>& makePage, Editor* owner = nullptr);
