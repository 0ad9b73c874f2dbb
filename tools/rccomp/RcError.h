#pragma once
// A fault in a resource script. The compiler stops at the first one, so the message names the exact
// place the author has to look at.
#include <stdexcept>
#include <string>

namespace NRc {

struct SSourcePos {
    std::string file;
    int line = 0;
};

class CRcError : public std::runtime_error {
public:
    CRcError(SSourcePos pos, const std::string& message);

    const SSourcePos& Pos() const { return m_pos; }
    // "path:line: error: message", the form that build logs and editors understand.
    std::string Diagnostic() const;

private:
    SSourcePos m_pos;
};

} // namespace NRc
