#pragma once

#include <gtest/gtest.h>

#include <string>

namespace kestrova::testing {

// Names each case of a TEST_P table by the table's own `name` field (a valid
// identifier), so that gtest, ctest -N and ctest -R see the same name in every build.
struct CaseName {
    template <typename Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
        return std::string(info.param.name);
    }
};

}  // namespace kestrova::testing
