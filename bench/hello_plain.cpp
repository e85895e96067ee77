// The reference for a whole run's instructions: the hello-world without the C++ standard
// streams, which zorfe does not use. Their set-up (about 100,000 instructions in the
// other hello-world) is work zorfe never does, so subtracting it would hide as much of
// zorfe's own work; this one starts the C and C++ libraries and writes its line through
// the C library. Linked exactly as the other hello-world.
#include <cstdio>

int main() {
    std::fputs("hello, world\n", stdout);
    return 0;
}
