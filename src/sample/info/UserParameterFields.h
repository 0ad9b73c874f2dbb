#pragma once
// The user parameters on a form: up to three, either fully editable (a hide box, the name and the
// value) or as named values only, with the names as labels.
#include "platform/runtime/WinTypes.h"

#include <functional>

class CMMBaseView;
class CSubEditor;
class CUserParameter;

namespace NUserParameterFields {
constexpr int kName = 2184;  // 2184-2186: name field or label
constexpr int kValue = 2187; // 2187-2189
constexpr int kHide = 2190;  // 2190-2192
constexpr int kTitle = 2193;
constexpr int kRows = 3;
constexpr double kMinimum = -1000.0;
constexpr double kMaximum = 1000.0;
} // namespace NUserParameterFields

// The parameter of row 0-2: the list's entry, or its default element past the end.
using UserParameterAt = std::function<CUserParameter&(WORD index)>;

// Only for a form with control 2184; the full fields when it also has 2190, else the value fields
// (with the labels shown). Null for a form without the controls.
CSubEditor* BuildUserParameterFields(CMMBaseView* form, const UserParameterAt& parameters);
// Names on 2184-2186; a row shows only while its parameter is not hidden; 2193 while any shows.
void ShowUserParameterLabels(CMMBaseView* form, const UserParameterAt& parameters);
