// Names the rows of a parameterised test after their `name` member, so a failure reads
// "Suite/Test/TheCaseThatBroke" rather than a row number.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace rf::test {

struct CaseName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        return std::string(info.param.name);
    }
};

}  // namespace rf::test
