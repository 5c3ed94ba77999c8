// The stream as an output carries it: a terminal's line discipline and Windows's text mode
// each turn every line feed into a carriage return and a line feed.
#pragma once

#include <string>
#include <string_view>

namespace torus::test {

// The bytes with every line feed made `line_end`.
inline std::string with_line_end(std::string_view bytes, std::string_view line_end) {
    std::string carried;
    for (const char byte : bytes) {
        if (byte == '\n') {
            carried += line_end;
        } else {
            carried += byte;
        }
    }
    return carried;
}

}  // namespace torus::test
