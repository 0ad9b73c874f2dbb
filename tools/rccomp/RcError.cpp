/*
 * Builds the exception that carries a source position beside its message and formats both as one
 * line.
 */
#include "RcError.h"

#include <utility>

namespace NRc {

CRcError::CRcError(SSourcePos pos, const std::string& message)
    : std::runtime_error(message), m_pos(std::move(pos)) {}

std::string CRcError::Diagnostic() const {
    return m_pos.file + ":" + std::to_string(m_pos.line) + ": error: " + what();
}

} // namespace NRc
