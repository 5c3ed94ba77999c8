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

// The first frame's text: a line feed, then the 22 rows of columns 1 to 79, each followed
// by a line feed.
inline std::string first_frame_text() {
    std::string text = "\n";
    for (int y = 0; y < kFirstDrawnRow; ++y) {
        text += std::string(79, ' ');
        text += '\n';
    }
    for (const std::string_view row : kFirstFrameRows) {
        text += row;
        text += '\n';
    }
    return text;
}

}  // namespace torus::test
