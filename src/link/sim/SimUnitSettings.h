#pragma once
// The settings of a simulated unit, read from its section of the program's settings: the sample
// it simulates on each port, where it keeps the checksum of the firmware it runs, and the
// installed firmware image it starts with on a new installation.
#include "link/sim/SimSampleModel.h"

#include <array>
#include <functional>
#include <string>

struct SSimUnitSettings {
    static constexpr unsigned kPorts = 4;

    // Keys of the unit's section, each with its default: "SimMedian1" to "SimMedian4" (the ports'
    // median pore diameters, µm), "SimSpread", "SimStemFill", "SimCompression", "SimEntrapment"
    // (shared by every port) and "SimForceDownload" (non-zero: the unit starts with firmware
    // that differs from any image, so the program offers a download).
    using KeyReader = std::function<std::string(const std::string& key)>;
    static SSimUnitSettings Read(const KeyReader& read);

    SSimUnitSettings();

    // Port i (0-based) is the i-th low-pressure and the i-th high-pressure port.
    std::array<SSimSample, kPorts> samples;
    // The file in which the unit keeps its firmware's checksum; empty: nothing is kept and the
    // unit starts with checksum 0.
    std::string stateFile;
    // The installed firmware image whose checksum a unit without a state file starts with.
    std::string firmwareImage;
    bool forceDownload = false;
    // "SimLPMassInit", "SimHPMassInit" (non-zero): the unit starts in a mass initialisation of that
    // side.
    bool lpMassInit = false;
    bool hpMassInit = false;
    // "SimLPPortNotReady": the numbers (1 to 4) of the low-pressure ports the unit reports as not
    // ready, separated by anything that is not a digit.
    std::array<bool, kPorts> lpPortNotReady{};
};
