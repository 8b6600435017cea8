// A name for one test's scratch folder under the temp directory: the prefix,
// the process and the running test. A parameterised test's name carries a
// "/N" suffix, which would make the folder a nested one that TearDown's
// remove_all never reaches; slashes become underscores here.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace mv::test {

inline std::string ScratchName(const std::string& prefix) {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    return prefix + std::to_string(::getpid()) + "_" + name;
}

} // namespace mv::test
