#include <cstdio>

int main() {
    std::puts("quorbel: the window application comes with a later step; run ./dev.sh test to "
              "exercise the engine.");
    return 0;
}
