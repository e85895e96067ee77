// The reference for a whole run's cost: a program that starts the C and C++ libraries,
// writes one line through the C++ stream and ends. The benchmark builds it linked the way
// zorfe is linked, so that what zorfe costs beyond it is zorfe's own.
#include <iostream>

int main() {
    std::cout << "hello, world\n";
    return 0;
}
