/*
 * Prints one fixed line to standard output and returns 0.
 */
#include <cstdio>
int main() {
    std::puts("hgporo 0.1.0");
    return 0;
}
