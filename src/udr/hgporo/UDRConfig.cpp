/*
 * Resets, loads and stores one script slot. The stream holds a 32-bit script flag, a 16-bit
 * option, a 32-bit script identifier, the name and, from version 2, two pressures as doubles.
 * Nothing in the stream labels these fields, so ReadBody and WriteBody must keep the same order
 * and widths. The interactive flag is not stored.
 */
#include "udr/hgporo/UDRConfig.h"

#include "core/data/ByteStream.h"
#include "udr/hgporo/UDRTypeIds.h"

#include <cstdint>
#include <istream>
#include <ostream>

namespace NHgPoro {

void SUDRConfig::Reset() {
    hasScript = 0;
    optionFlag = 0;
    scriptId = 0;
    name = CStr(IDS_UDR_SLOT_DEFAULT_NAME);
    interactive = 0;
    minPressure.SetValue(DT2Pressure::Formatter().GetMinimum());
    maxPressure.SetValue(DT2Pressure::Formatter().GetMaximum());
}

WORD SUDRConfig::ReadBody(std::istream& is) {
    std::int32_t script = 0;
    std::int16_t option = 0;
    std::int32_t id = 0;
    if (!NStream::Read(is, script) || !NStream::Read(is, option) || !NStream::Read(is, id))
        return 0;
    CStr slotName;
    slotName.Read(is);
    if (!is)
        return 0;
    // The values are held in locals until the name has been read, so a stream that fails before
    // this point leaves these members unchanged.
    hasScript = script;
    optionFlag = option;
    scriptId = id;
    name = slotName;
    if (GetVersionByte() < 2)
        return 1;
    double minimum = 0;
    double maximum = 0;
    if (!NStream::Read(is, minimum) || !NStream::Read(is, maximum))
        return 0;
    minPressure.SetValue(minimum);
    maxPressure.SetValue(maximum);
    return 1;
}

WORD SUDRConfig::WriteBody(std::ostream& os) {
    const bool ok = NStream::Write(os, static_cast<std::int32_t>(hasScript)) &&
                    NStream::Write(os, static_cast<std::int16_t>(optionFlag)) &&
                    NStream::Write(os, static_cast<std::int32_t>(scriptId)) && name.Write(os) &&
                    NStream::Write(os, minPressure.GetValue()) && NStream::Write(os, maxPressure.GetValue());
    return ok ? 1 : 0;
}

} // namespace NHgPoro
