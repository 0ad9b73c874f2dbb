#pragma once
// The program's default sample, made on a defaults file, for tests that run a file subsystem with
// its default objects.
#include "core/catalogue/FileSubsystem.h"
#include "sample/document/T2Sample.h"
#include "tests/core/CatalogueTestSupport.h"

#include <string>

class CDefaultSampleSource : public IDefaultObjectSource {
public:
    explicit CDefaultSampleSource(std::string path) : m_path(std::move(path)) {}
    CFileSpec GetDefaultsSpec() const override { return NCatalogueTest::SpecOf(m_path); }
    CCoordSubset* CreateFirstDefaultObject(CFileManager& catalogue, const CFileSpec& spec,
                                           int mode) override {
        return CreateT2DefaultSample(&catalogue, spec, NCatalogueTest::Text("T410"), mode).release();
    }
    CCoordSubset* CreateNextDefaultObject(CFileManager&, const CFileSpec&, int) override { return nullptr; }

private:
    std::string m_path;
};
