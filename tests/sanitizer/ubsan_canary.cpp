// Undefined behaviour on purpose: the sanitizer build must stop here with a
// failure, or findings in the real tests would go by unnoticed.
#include <climits>
#include <cstdio>

int main(int argc, char**) {
    volatile int big = INT_MAX;
    int sum = big + argc;  // signed overflow: argc is at least 1
    std::printf("survived with %d\n", sum);
    return 0;
}
