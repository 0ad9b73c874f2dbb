#pragma once
// String ids of the step texts, and the small formatting helpers the step texts share.
#include "core/text/Str.h"
#include "platform/runtime/WinTypes.h"

#include <initializer_list>
#include <istream>

namespace NScrStepStrings {
constexpr UINT kWaitName = 30222;
constexpr UINT kWaitSeconds = 30490;
constexpr UINT kWaitMinutes = 30491;
constexpr UINT kWaitPrompt = 30492;
constexpr UINT kRepeatName = 30229;
constexpr UINT kRepeatStopName = 2652;
constexpr UINT kRecordStopName = 2653;
constexpr UINT kDoIfStopName = 2654;
constexpr UINT kRecordStartName = 30233;
constexpr UINT kStoreName = 30238;
constexpr UINT kSetValvesName = 30242;
constexpr UINT kLPServoName = 30248;
constexpr UINT kHPPumpName = 30255;
constexpr UINT kEvacuateName = 30267;
constexpr UINT kGenerateLPName = 30257;
constexpr UINT kGenerateHPName = 30259;
constexpr UINT kHPTerminateName = 30263;
constexpr UINT kLPTerminateName = 30262;
constexpr UINT kCommentName = 30470;
constexpr UINT kCommentText = 30471;
constexpr UINT kDoIfName = 3085;
} // namespace NScrStepStrings

// A value as text with the given number of decimals.
CStr ScrValue(double value, int decimals);
// The resource string `id` with its %1%, %2%, ... placeholders filled in order.
CStr ScrFormat(UINT id, std::initializer_list<CStr> values);
// Reads a stored string; false when the stream failed.
bool ScrReadString(std::istream& is, CStr& text);
