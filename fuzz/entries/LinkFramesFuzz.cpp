// Frames from a unit as the data link takes them off the medium: control frames, acknowledges,
// sequence numbers, compressed payloads and the channels' segments and records behind them. The
// input is a run of packets, each a u16 length and that many bytes.
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTargets.h"
#include "fuzz/entries/LinkRig.h"

#include "link/Compressor.h"

namespace NFuzz {
namespace {

std::string Packet(WORD header, const std::string& payload) {
    std::string packet;
    const std::size_t length = 4 + payload.size();
    packet.push_back(static_cast<char>(length & 0xFF));
    packet.push_back(static_cast<char>(length >> 8));
    packet += std::string{0, 0, static_cast<char>(header & 0xFF), static_cast<char>(header >> 8)};
    return packet + payload;
}

} // namespace

int LinkFrames(const std::uint8_t* data, std::size_t size) {
    SLinkRig rig;
    std::size_t at = 0;
    while (at + 2 <= size) {
        const std::size_t declared = data[at] | (data[at + 1] << 8);
        at += 2;
        const std::size_t length = std::min(declared, size - at);
        rig.physical.Deliver(data + at, static_cast<UINT>(length));
        at += length;
    }
    return 0;
}

std::vector<std::string> LinkFramesSeeds() {
    using namespace NCommFrame;
    // A status request answer on the operation channel, a manual record, a script-channel
    // message, an acknowledge-only frame, a poll and a reset request.
    const std::string status(40, '\x01');
    std::string seed = Packet(MakeHeader(0, 0, 2), std::string(1, '\0') + status);
    seed += Packet(MakeHeader(0, 1, 3), std::string(1, '\x01') + std::string(64, '\x02'));
    seed += Packet(MakeHeader(0, 2, 4), std::string{'\x03', '\x00', '\x01'});
    seed += Packet(MakeHeader(2, kControlSequence, 0), {});
    seed += Packet(kPoll, {});
    std::string reset = Packet(kResetRequest, {});
    // A long message in two segments: identifier and u32 length first, then the rest.
    std::string longBody(1500, 'x');
    std::string first =
        std::string{'\x07'} + std::string{static_cast<char>(1500 & 0xFF), static_cast<char>(1500 >> 8), 0, 0};
    first += longBody.substr(0, 1019);
    std::string segmented =
        Packet(MakeHeader(0, 0, 6), first) + Packet(MakeHeader(0, 1, 6), longBody.substr(1019));
    return {seed, reset, segmented};
}

} // namespace NFuzz
