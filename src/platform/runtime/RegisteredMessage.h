#pragma once
// Message numbers registered by name, for messages that windows of different classes agree on
// by name alone.
#include "platform/runtime/WinTypes.h"

// The number of the message with this name: the same for the same name (with case ignored) for
// the whole run, from 0xC000 to 0xFFFF, never the number of a message the layer defines. 0 for
// a null or empty name, or when every number is taken.
UINT RegisterWindowMessage(const WCHAR* name);
