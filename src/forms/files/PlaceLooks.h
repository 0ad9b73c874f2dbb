#pragma once
// Whether the file dialog's places are folders, asked of the file system on threads of their own: a
// place on a share that does not answer holds its thread, never the dialog's, for as long as the
// system likes. A place asked about again while a look at it is under way takes that look's answer
// instead of holding another thread. Such a thread is never waited for: it owns what it touches and
// ends on its own once the system answers it.
#include <functional>
#include <string>

using PlaceAnswer = std::function<void(bool folder)>;

// Asks whether path is a folder: answer is called once, on the looking thread.
void AskWhetherPlaceIsFolder(const std::string& path, PlaceAnswer answer);

// Looks under way, also those whose dialog has gone: a test ends once they have.
int RunningPlaceLooks();
