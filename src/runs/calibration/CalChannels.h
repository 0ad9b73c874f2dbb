#pragma once
// The eleven calibrated signals of a unit as the hardware calibration window shows them: per
// channel its calibration item, its signal index (in the manual channel's calibration-signal
// block and in a calibration point), the formatters of its reading and raw count, and the first
// control id of its row.
#include "platform/runtime/WinTypes.h"

#include <array>

template <class T> class TFormatter;

struct SCalChannel {
    int item;
    int signal;
    const TFormatter<double>& (*reading)();
    const TFormatter<double>& (*rawCount)();
};

namespace NCalChannels {

constexpr int kCount = 11;
// The temperature channel, the only one with a single point.
constexpr int kTemperature = 10;
// The calibration-signal block: f32 readings[12], then u32 raw counts[12].
constexpr UINT kSignals = 12;
constexpr UINT kBlockSize = 96;

// Channels 0 to 10; null for any other.
const SCalChannel* Find(int channel);

} // namespace NCalChannels

// The row's first control: 200 + 10 x channel for channels 0 to 8, 290 for 9 and 300 for 10
// (and 290 for any other value). Row controls: base the reading, +1 and +2 the point buttons, +3
// the calibration date, +4 the raw count.
int CalChannelControlBase(int channel);
