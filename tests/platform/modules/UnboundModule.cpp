// A module that needs a function no program defines: it must fail to load, naming the function,
// instead of failing later in a call.
extern "C" int HgTestModuleNowhere();

extern "C" int HgTestModuleAnswer() {
    return HgTestModuleNowhere();
}
