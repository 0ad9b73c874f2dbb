#pragma once
// How an item opens its interactive editor as a page of the sample's window: the sample's page
// chooser has just let go of the window's pages and passes the window as parent; the editor is
// made there (an editor page adds itself to its window). Nothing is opened when the editor's
// template cannot be measured or the parent is no editor window.
#include "platform/runtime/WinTypes.h"

#include <functional>

class CContainer;
class CWnd;

bool OpenInteractivePage(CWnd* parent, UINT templateId, const std::function<void(CContainer*)>& makePage);
