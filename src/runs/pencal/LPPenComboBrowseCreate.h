#pragma once
// Lets a penetrometer combo of the calibration form create the file the operator names in its
// browse dialog: a new penetrometer document labelled by its file's name, written in place at once.
#include "forms/files/ComboBrowseCreate.h"

class CLPPenComboBrowseCreate : public CComboBrowseCreate {
public:
    bool CanCreate() override { return true; }
    std::unique_ptr<CCoordSubset> Create(const CFileSpec& file) override;
};
