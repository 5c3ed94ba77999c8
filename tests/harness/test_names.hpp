// How the tests of a table are named, in test names and in GoogleTest's messages: by the
// name of their row rather than by its bytes.
#pragma once

#include <gtest/gtest.h>

#include <concepts>
#include <ostream>
#include <string>

namespace torus::test {

// The first member of a row of a table of cases: its name, which names its test.
struct Named {
    const char* name;
};

// Prints a row by its name rather than its bytes.
template <class Row>
    requires std::derived_from<Row, Named>
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

// Names each test of a table after its row.
template <class Row>
    requires std::derived_from<Row, Named>
std::string row_name(const testing::TestParamInfo<Row>& info) {
    return info.param.name;
}

}  // namespace torus::test
