#pragma once
// The sample a simulated unit pretends to measure on one port: a log-normal pore-size
// distribution (by volume, in diameter) turned into the intruded volume at each pressure by the
// Washburn relation, plus a small linear compression of the sample. The curve is scaled to the
// penetrometer's stem so that a run never overfills it; mercury that went in at the highest
// pressure reached comes out again on the way down except for a fixed entrapped fraction, and
// going up again retraces that extrusion curve until it rejoins the intrusion curve. A low- and a
// high-pressure run of one sample therefore continue one curve.

struct SSimSample {
    // Median pore diameter of the volume distribution, in µm.
    double medianDiameter = 0.5;
    // Standard deviation of the natural logarithm of the diameter.
    double spread = 0.5;
    // Share of the stem volume filled at the top pressure.
    double stemFill = 0.5;
    // Share of that filled volume that is the sample's compression rather than pores.
    double compression = 0.02;
    // Share of the intruded pore volume that stays in the pores on the way down.
    double entrapment = 0.25;
    // Advancing contact angle (degrees) and surface tension (dynes/cm) of the mercury.
    double contactAngle = 130.0;
    double surfaceTension = 485.0;
    // The pressure (psia) at which the stem is filled to stemFill.
    double topPressure = 60000.0;
};

class CSimSampleModel {
public:
    // The default sample of port `port` (0-based): its median grows with the port number, so the
    // ports of a unit differ.
    static SSimSample DefaultForPort(unsigned port);

    CSimSampleModel(const SSimSample& sample, double stemVolume);

    // Washburn: the diameter (µm) of the smallest pore that mercury enters at `pressure` (psia).
    double DiameterAt(double pressure) const;
    // Pore volume in pores at least `diameter` µm wide, mL.
    double PoreVolumeAbove(double diameter) const;
    // The intrusion curve (mL) of a sample that has not yet been taken above `pressure`.
    double IntrusionVolume(double pressure) const;
    // The volume (mL) at `pressure` given the highest pressure the sample has seen.
    double VolumeAt(double pressure, double highest) const;

    // The pressure at the sample when the gauge reads `pressure`: the mercury above the sample
    // adds its head, less the share of the stem already emptied into the sample.
    double SamplePressure(double pressure, double head) const;
    // Moves the sample to the gauge's `pressure` (with the mercury's `head` above the sample) and
    // returns its intruded volume, mL.
    double Step(double pressure, double head = 0.0);
    double GetHighest() const { return m_highest; }
    void Reset() { m_highest = 0.0; }

    // The median pore diameter (µm) by volume of the intrusion between two pressures, as a
    // reduction of the curve between them would find it.
    double MedianDiameter(double low, double high) const;

    double GetPoreVolume() const { return m_poreVolume; }
    double GetCompressionSlope() const { return m_compressionSlope; }
    const SSimSample& GetSample() const { return m_sample; }

private:
    SSimSample m_sample;
    double m_washburn = 0.0;
    double m_poreVolume = 0.0;
    double m_compressionSlope = 0.0;
    double m_highest = 0.0;
    double m_stem = 0.0;
};
