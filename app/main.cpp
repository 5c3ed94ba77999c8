// torus: a shaded torus turning on the console, a frame a second, until interrupted.
#include "animation.hpp"
#include "terminal.hpp"

int main() {
    torus::Terminal terminal;
    torus::animate(terminal, torus::kForever);
}
