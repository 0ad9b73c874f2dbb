#pragma once
// Stand-in prepared data for the sample tests: the reduction that defines the real type sits
// above the sample documents, so the tests register operations on a small record of their own,
// handed through the incomplete type's pointer.
#include "core/storage/FileSpec.h"
#include "sample/cache/PreparedDataAccess.h"

#include <fstream>
#include <string>

namespace NPreparedFake {

struct SFakeData {
    DWORD status = 2;
    std::string path;
};

// Counts of the calls, so tests see what the cache did. Reset by CInstalled.
struct SCounts {
    int created = 0;
    int destroyed = 0;
};

inline SCounts& Counts() {
    static SCounts counts;
    return counts;
}

inline SFakeData* Fake(CT2PreparedData* data) {
    return reinterpret_cast<SFakeData*>(data);
}
inline const SFakeData* Fake(const CT2PreparedData* data) {
    return reinterpret_cast<const SFakeData*>(data);
}
inline CT2PreparedData* AsPrepared(SFakeData* data) {
    return reinterpret_cast<CT2PreparedData*>(data);
}

// Washburn constant of the stand-in: pressure = kWashburn / size.
constexpr double kWashburn = 2000000.0;

// The file's first line is the state the "prepared data" take (2 when there is none).
inline CT2PreparedData* CreateFromFile(const CFileSpec& spec) {
    ++Counts().created;
    auto* data = new SFakeData;
    data->path = spec.GetPath().GetNarrow();
    std::ifstream in(spec.GetLocalPath());
    DWORD status = 0;
    if (in >> status)
        data->status = status;
    return AsPrepared(data);
}

inline void Destroy(CT2PreparedData* data) {
    ++Counts().destroyed;
    delete Fake(data);
}

inline DWORD GetStatus(const CT2PreparedData& data) {
    return Fake(&data)->status;
}

inline double PoreSizeToPressure(const CT2PreparedData&, double size) {
    return size == 0 ? 0 : kWashburn / size;
}

// Particles break through at half the pressure of a pore of their size.
inline std::pair<double, double> ParticleSizesToPressures(const CT2PreparedData&, double first, double second,
                                                          bool) {
    return {kWashburn / first / 2, kWashburn / second / 2};
}

inline SPreparedDataAccess Access() {
    SPreparedDataAccess access;
    access.createFromFile = CreateFromFile;
    access.destroy = Destroy;
    access.getStatus = GetStatus;
    access.poreSizeToPressure = PoreSizeToPressure;
    access.particleSizesToPressures = ParticleSizesToPressures;
    return access;
}

// Installs the stand-in for the life of the object.
class CInstalled {
public:
    CInstalled() : m_previous(SetPreparedDataAccess(Access())) { Counts() = {}; }
    ~CInstalled() { SetPreparedDataAccess(m_previous); }
    CInstalled(const CInstalled&) = delete;
    CInstalled& operator=(const CInstalled&) = delete;

private:
    SPreparedDataAccess m_previous;
};

} // namespace NPreparedFake
