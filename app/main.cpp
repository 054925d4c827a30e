// Entry point of tavrel. The start-up sequence itself lives in the framework's launcher.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::puts("usage: tavrel [--headless] [--data DIR] [--user-dir DIR] [--frames N] [--screenshot FILE]");
            return 0;
        }
    }
    return 0;
}
