#pragma once
// The process around the fuzz entries: an offscreen application object (pictures, fonts and the
// event loop need one), a fixed locale, and a program folder of its own.
namespace NFuzz {

// Once per process. Sets HGPORO_HOME to a fresh temporary folder unless it is set already, and the
// user's configuration folder to one inside it, so no file of the user's is read or written.
void StartFuzzHost(int* argc, char*** argv);

} // namespace NFuzz
