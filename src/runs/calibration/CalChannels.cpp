/*
 * Maps a channel number to its calibration item, signal index and formatters, and to the control
 * ids of its row. Callers count through the channels, take the table row from Find and place its
 * values from CalChannelControlBase.
 */
#include "runs/calibration/CalChannels.h"

#include "runs/calibration/CalSignalDescriptors.h"

namespace {

// The position in the table is the channel number, so the order must stay. Items skip 6 and 11
// while signals run on: channel 6 has item 7 but signal 6.
const std::array<SCalChannel, NCalChannels::kCount> kChannels{{
    {0, 0, &DCapReading::Formatter, &DCapRawCount::Formatter},
    {1, 1, &DCapReading::Formatter, &DCapRawCount::Formatter},
    {2, 2, &DCapReading::Formatter, &DCapRawCount::Formatter},
    {3, 3, &DCapReading::Formatter, &DCapRawCount::Formatter},
    {4, 4, &DVacmmHgReading::Formatter, &DVacmmHgRawCount::Formatter},
    {5, 5, &D50PSIAReading::Formatter, &D50PSIARawCount::Formatter},
    {7, 6, &DCapReading::Formatter, &DCapRawCount::Formatter},
    {8, 7, &DCapReading::Formatter, &DCapRawCount::Formatter},
    {9, 8, &D5000PSIAReading::Formatter, &D5000PSIARawCount::Formatter},
    {10, 9, &D60000PSIAReading::Formatter, &D60000PSIARawCount::Formatter},
    {12, 10, &DCalTemperature::Formatter, &DCalTemperatureRawCount::Formatter},
}};

} // namespace

const SCalChannel* NCalChannels::Find(int channel) {
    if (channel < 0 || channel >= kCount)
        return nullptr;
    return &kChannels[static_cast<std::size_t>(channel)];
}

int CalChannelControlBase(int channel) {
    if (channel >= 0 && channel <= 8)
        return 200 + 10 * channel;
    return channel == NCalChannels::kTemperature ? 300 : 290;
}
