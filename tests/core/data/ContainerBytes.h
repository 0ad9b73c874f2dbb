#pragma once
// A data container's stream as bytes: what Write writes (which must succeed), and Read over given
// bytes.
#include "core/data/DataContainer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

inline std::string ContainerBytes(CDataContainer& object) {
    std::ostringstream os(std::ios::binary);
    EXPECT_NE(object.Write(os), 0);
    return os.str();
}

inline WORD ReadContainerBytes(CDataContainer& object, const std::string& bytes) {
    std::istringstream is(bytes, std::ios::binary);
    return object.Read(is);
}
