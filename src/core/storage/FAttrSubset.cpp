/*
 * Carries an attribute group to and from its subset in a container file. Constructing with a file,
 * and WriteTo, leave their outcome in m_result, which GetResult hands out afterwards.
 */
#include "core/storage/FAttrSubset.h"

#include "core/storage/SubsetFile.h"
#include "core/storage/SubsetFileFormat.h"

#include <istream>

bool CFAttrSubsetData::ReadBody(std::istream& is, BYTE version) {
    if (version <= 1)
        return group.ReadLegacyWide(is);
    return group.Read(is) != 0;
}

// Without a file m_result stays at its initial 0 until Clear or WriteTo sets it.
CFAttrSubset::CFAttrSubset(CSubsetFile* file) {
    if (file)
        m_result = file->ReadItem(*this);
}

WORD CFAttrSubset::GetSubsetType() const {
    return NSubsetFile::kAttributeType;
}

void CFAttrSubset::Clear() {
    m_data.Clear();
    m_result = 1;
}

bool CFAttrSubset::SetAttribute(WORD id, const CStr& text) {
    m_data.group.SetAttribute(id, text);
    return true;
}

WORD CFAttrSubset::ReadBody(std::istream& is) {
    return m_data.ReadBody(is, GetVersionByte()) ? 1 : 0;
}

WORD CFAttrSubset::WriteBody(std::ostream& os) {
    return m_data.WriteBody(os) ? 1 : 0;
}

WORD CFAttrSubset::WriteTo(CSubsetFile& file) {
    m_result = file.WriteSubset(*this) ? 1 : 0;
    return m_result;
}
