#include <cstdio>

#include "Version.h"

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    std::printf("%s %s\n", ZERV_PRODUCT_NAME, ZERV_PRODUCT_VERSION);
    return 0;
}
