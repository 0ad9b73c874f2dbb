// A module the loader tests load: one entry that answers a known number.
extern "C" int HgTestModuleAnswer() {
    return 42;
}
