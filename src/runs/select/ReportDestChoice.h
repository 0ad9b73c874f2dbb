#pragma once
// The dialog in which the operator chooses where the reports of a run go: two destinations, each
// edited in place; true when the operator confirmed. The caption goes to the dialog's optional
// text field when its form has one.
#include "platform/runtime/WinTypes.h"

class CReportDest;

bool RunReportDestChoice(CReportDest& first, CReportDest& second, UINT captionId);
