// The first frame (A = B = 0), taken down as a picture independently of the code: grid rows
// 2 to 21, columns 1 to 79 (rows 0 and 1 stay blank). The reference the rendering tests rest on.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace torus::test {

inline constexpr int kFirstDrawnRow = 2;

inline constexpr std::array<std::string_view, 20> kFirstFrameRows = {
    "                                $@@@$$$$$$@@@$                                 ",
    "                            $$$$############$#$$$$                             ",
    "                          $####***!!!!!!!!!!***####$                           ",
    "                        ####**!!!!!!=====!!!!!!!**####                         ",
    "                      *##***!!!!==;:::~~:::;==!!!!**###*                       ",
    "                     !****!!!!=;;:~-,,,,,,-~:;;==!!!*****                      ",
    "                    =****!!!==;:~,..........-~::==!!!****!                     ",
    "                    !***!!!!=;:~-............,~:;==!!!***!                     ",
    "                    !!**!!!==;:-,..        ...-~;==!!!**!!                     ",
    "                   ;=!!!!!!!==;~,.          .,~:;==!!!**!!;                    ",
    "                   :=!!!**!!!!==;~          ~:=;==!!!!!!!=;                    ",
    "                    =!!!********!!=        =!!!!!*****!!!=                     ",
    "                    ;=!!******#######**!*######*******!!=;                     ",
    "                    ~;=!!****###$$$$$@@@@$$$$####****!!=;-                     ",
    "                     ~:=!!****###$$$@@@@@@$$$###****!!=;~                      ",
    "                      -:;=!!****###$$$$$$$$###****!!=;:-                       ",
    "                        -:;=!!*******####*******!!=;:~                         ",
    "                          ~::==!!!**********!!!==::-                           ",
    "                            .,~~;;;========;;;:~-.                             ",
    "                                ..,--------,..                                 ",
};

// The first frame's text as it reaches an output: a line end, then the 22 rows of columns 1
// to 79, each followed by a line end (a line feed, or carriage return and line feed where a
// terminal or Windows's text mode turns one into the other).
inline std::string first_frame_text(std::string_view line_end = "\n") {
    std::string text(line_end);
    for (int y = 0; y < kFirstDrawnRow; ++y) {
        text += std::string(79, ' ');
        text += line_end;
    }
    for (const std::string_view row : kFirstFrameRows) {
        text += row;
        text += line_end;
    }
    return text;
}

}  // namespace torus::test
