#pragma once
// Where the files of the user's report defaults ("font.dta", "curve.dta") live. They belong in
// the program folder; where that folder cannot be written (an installed program), the user's own
// configuration folder takes them, and its copy is read first.
#include <cstddef>
#include <string>
#include <string_view>

namespace NReportFiles {

// The program folder's copy.
std::string ProgramCopy(std::string_view name);
// The copy in the user's configuration folder ($XDG_CONFIG_HOME/hgporo, else ~/.config/hgporo);
// empty when neither variable names a folder.
std::string UserCopy(std::string_view name);
// The user's copy when it exists, else the program folder's.
std::string PathToRead(std::string_view name);
// Writes the whole file atomically into the program folder, else into the user's folder. After a
// write to the program folder the user's older copy is removed, since it would hide the new one.
bool Save(std::string_view name, std::string_view bytes);
// At most limit bytes from the start of the file; false when it cannot be opened.
bool Load(std::string_view name, std::size_t limit, std::string& bytes);

} // namespace NReportFiles
