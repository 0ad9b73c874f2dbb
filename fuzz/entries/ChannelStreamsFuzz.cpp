// The per-channel TCP streams: message headers (identifier, u32 length) and bodies arriving in
// pieces of any size on one of the unit's channels. The first byte picks the channel, the second
// the piece size.
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"
#include "fuzz/entries/LinkRig.h"

namespace NFuzz {
namespace {

std::string Message(BYTE id, const std::string& body) {
    std::string bytes{static_cast<char>(id)};
    const auto length = static_cast<std::uint32_t>(body.size());
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>((length >> (8 * i)) & 0xFF));
    return bytes + body;
}

} // namespace

int ChannelStreams(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    SLinkRig rig;
    CCommTransport* channel = rig.Channel(data[0]);
    const std::size_t piece = 1 + data[1] % 64;
    for (std::size_t at = 2; at < size; at += piece) {
        channel->OnStreamReceive(data + at, static_cast<UINT>(std::min(piece, size - at)));
        NPlatform::PumpMessages();
    }
    return 0;
}

std::vector<std::string> ChannelStreamsSeeds() {
    std::vector<std::string> seeds;
    for (char channel = 0; channel < 6; ++channel) {
        std::string seed{channel, 7};
        seed += Message(0, std::string(40, '\x01'));
        seed += Message(1, std::string(256, '\x02'));
        seed += Message(3, {});
        seeds.push_back(seed);
    }
    return seeds;
}

} // namespace NFuzz
