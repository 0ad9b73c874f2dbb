#pragma once
// Notes of the platform layer for the application log (a reader that had to fall back, say). The
// layers above install the sink at start-up; until then a note goes nowhere.
#include <functional>
#include <string_view>

namespace NPlatform {

using TLogNoteSink = std::function<void(std::u16string_view text)>;

// Installs the sink (an empty one removes it); answers the sink that was installed.
TLogNoteSink InstallLogNoteSink(TLogNoteSink sink);
void LogNote(std::u16string_view text);

} // namespace NPlatform
