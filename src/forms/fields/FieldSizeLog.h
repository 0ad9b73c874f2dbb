#pragma once
// The control-width log "FieldSizes.txt" in the program folder: one line for every control whose
// text does not fit it, written while the switch "LogDlgSizeError" of section "private" of the
// program's INI file is non-zero. The switch is read once per run, and the file opened once, on
// first use.
#include "core/text/Str.h"

#include <iosfwd>
#include <memory>
#include <string>

class CFieldSizeLog {
public:
    static CFieldSizeLog& Instance();

    bool IsOn();
    // Appends "Dialog d: Control c: need n  avail a ". A file that cannot be opened (or is
    // no plain file) drops lines.
    void Write(int dialogId, int controlId, int need, int avail);
    // Forgets the switch and closes the file, so that the next use reads the settings of the
    // program folder in force then.
    void Reset();

    static std::string IniPath();
    static std::string LogPath();

private:
    CFieldSizeLog() = default;
    void Open();

    int m_switch = -1; // -1: not read yet
    bool m_opened = false;
    std::unique_ptr<std::ostream> m_file;
};
