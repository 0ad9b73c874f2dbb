#pragma once
// Rigs for the schematic tests: the manual channel over the in-process link with the unit's end
// that keeps the commands it receives, manual status records to feed it, and a view frame in a
// main window for the tests that need windows.
#include "link/ChannelTestSupport.h"

#include "instrument/InstConfigT410.h"
#include "instrument/manual/ManualControlViewT300.h"
#include "link/CommManual.h"
#include "link/ManualCommand.h"
#include "link/ManualStatus.h"
#include "support/ViewFrameRig.h"

#include <functional>
#include <memory>
#include <vector>

namespace NManualTest {

using NChannelTest::Bytes;

// The manual channel of a unit whose far end keeps what it receives.
struct SManualLink {
    SManualLink() { pair.Connect(); }

    // The bodies of the manual commands (message 1) the unit received so far.
    std::vector<Bytes> Commands() {
        NChannelTest::CLinkPair::Settle();
        std::vector<Bytes> commands;
        for (const auto& message : unit.received)
            if (message.id == CCommManual::kManualCommand)
                commands.push_back(message.body);
        return commands;
    }
    void Deliver(const Bytes& record) { NChannelTest::Feed(channel, CCommManual::kManualStatus, record); }

    NChannelTest::CLinkPair pair;
    CCommManual channel{&pair.link};
    NChannelTest::CUnitEnd unit{&pair.UnitLink(), CCommManual::kChannel};
};

inline Bytes Script(CManualCommand command) {
    return Bytes(command.GetData(), command.GetData() + command.GetLength());
}

// A manual status record, all zero until set.
struct SRecord {
    Bytes bytes = Bytes(NManualStatus::kSize, 0);
    SRecord& Int(UINT offset, INT value) {
        NChannelTest::Put<INT>(bytes, offset, value);
        return *this;
    }
    SRecord& Float(UINT offset, float value) {
        NChannelTest::Put<float>(bytes, offset, value);
        return *this;
    }
    SRecord& Valve(int valve, INT value) { return Int(NManualStatus::kValveStates + 4 * (valve - 1), value); }
    SRecord& Port(int port, INT value) { return Int(NManualStatus::kLPPortStates + 4 * (port - 1), value); }
};

inline std::shared_ptr<CInstConfigT410> Config(int modelCode, bool manualControl = false) {
    auto config = std::make_shared<CInstConfigT410>(1, nullptr);
    config->SetModelCode(modelCode);
    config->SetManualControl(manualControl);
    return config;
}

using NViewFrameTest::CTestFrame;

// A main window with one frame holding the schematic of a unit.
class CWindowRig : public NViewFrameTest::CFrameRig {
public:
    // The schematic, and after it whatever more makes.
    CManualControlViewT300* Open(CCommManual* channel, std::shared_ptr<CInstConfigT410> config,
                                 std::function<void(CTestFrame&)> more = {}) {
        CFrameRig::Open(
            [&](CTestFrame& f) {
                view = new CManualControlViewT300(&f, channel, config, CRect(0, 0, 700, 300));
                f.AddView(view);
                if (more)
                    more(f);
            },
            CRect(0, 0, 760, 420));
        return view;
    }

    CManualControlViewT300* view = nullptr;
};

} // namespace NManualTest
