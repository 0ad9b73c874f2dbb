#pragma once
// What the scripts sub-editor tells its page after the scripts list changed: the identifier of the
// entry concerned, 0 after a removal.
class CUDRScriptsChangeNotify {
public:
    virtual ~CUDRScriptsChangeNotify() = default;
    virtual void OnScriptsChanged(int id) = 0;
};
