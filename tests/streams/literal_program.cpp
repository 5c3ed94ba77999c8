// The whole program written the plain way, as the yardstick of the process benchmark: the
// same maths as the shipped program, every sine and cosine taken per sample, every byte
// through putchar with stdio's own buffering. It writes the same stream.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

int main() {
    float A = 0.0F;
    float B = 0.0F;
    char b[1760];
    float z[1760];
    std::printf("\x1b[2J");  // erase in display: the whole screen
    for (;;) {
        std::memset(b, ' ', sizeof b);
        std::memset(z, 0, sizeof z);
        for (float j = 0.0F; static_cast<double>(j) < 6.28;
             j = static_cast<float>(static_cast<double>(j) + 0.07)) {
            for (float i = 0.0F; static_cast<double>(i) < 6.28;
                 i = static_cast<float>(static_cast<double>(i) + 0.02)) {
                const auto c = static_cast<float>(std::sin(static_cast<double>(i)));
                const auto d = static_cast<float>(std::cos(static_cast<double>(j)));
                const auto e = static_cast<float>(std::sin(static_cast<double>(A)));
                const auto f = static_cast<float>(std::sin(static_cast<double>(j)));
                const auto g = static_cast<float>(std::cos(static_cast<double>(A)));
                const float h = d + 2.0F;
                const float D = 1.0F / (f * g + (c * h) * e + 5.0F);
                const auto l = static_cast<float>(std::cos(static_cast<double>(i)));
                const auto m = static_cast<float>(std::cos(static_cast<double>(B)));
                const auto n = static_cast<float>(std::sin(static_cast<double>(B)));
                const float t = (c * h) * g - f * e;
                const auto x = static_cast<int>(((l * h) * m - t * n) * (D * 30.0F) + 40.0F);
                const auto y = static_cast<int>((t * m + (l * h) * n) * (D * 15.0F) + 12.0F);
                const int o = x + 80 * y;
                const auto N = static_cast<int>(
                    (((f * e - (c * d) * g) * m - (c * d) * e - f * g) - (l * d) * n) * 8.0F);
                if (y <= 21 && y > 0 && x > 0 && x <= 79 && D > z[o]) {
                    z[o] = D;
                    b[o] = ".,-~:;=!*#$@"[N >= 0 ? N : 0];
                }
            }
        }
        std::printf("\x1b[H");  // cursor position: line 1, column 1
        for (int k = 0; k < 1761; ++k) {
            std::putchar(k % 80 != 0 ? b[k] : '\n');
            A = static_cast<float>(static_cast<double>(A) + 0.00004);
            B = static_cast<float>(static_cast<double>(B) + 0.00002);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        std::putchar('\a');  // BEL
    }
}
