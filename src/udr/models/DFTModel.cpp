/*
 * Loads a whole DFT model in its constructor. ReadModel takes the parts in file order and stops at
 * the first failure; the constructor then drops the numeric data or checks the kernel's shape, and
 * sets the validity that callers must ask for.
 */
#include "udr/models/DFTModel.h"

#include "core/data/ByteStream.h"
#include "core/storage/FileSpec.h"
#include "platform/runtime/RegularFile.h"

#include <cstdint>
#include <istream>
#include <memory>

CDFTModel::CDFTModel(const CStr& path) {
    m_header.Clear();
    bool read = false;
    const std::string localPath = CFileSpec(path).GetLocalPath();
    if (!localPath.empty()) {
        int openError = 0;
        const std::unique_ptr<std::iostream> file = NPlatform::OpenRegularFile(localPath, false, openError);
        read = file && ReadModel(*file);
    }
    if (!read) {
        // Half a model is no model: nothing of a failed read stays for a caller to take.
        m_rhoMin = 0;
        m_pressures.Free();
        m_widths.Free();
        m_kernel.Free();
    }
    // The kernel is indexed by pressure and width, so 50 pressures and 30 widths need 50 rows of
    // 30 values.
    const bool matches =
        m_kernel.GetRowCount() == m_pressures.GetCount() && m_kernel.GetColumnCount() == m_widths.GetCount();
    m_invalid = !read || !matches;
    m_workValues = CDoubleArray(m_pressures.GetCount());
}

bool CDFTModel::ReadModel(std::istream& is) {
    std::uint8_t version = 0;
    if (!NStream::Read(is, version))
        return false;
    if (!m_header.Read(is, version))
        return false;
    return NStream::Read(is, m_rhoMin) && m_pressures.Read(is) && m_widths.Read(is) &&
           ReadDoubleMatrix(is, m_kernel);
}
