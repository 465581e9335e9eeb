// assetgen OUTPUT_DIR [--renderings DIR]
// Writes the program's pictures, pointers, sounds and version record.
#include "tools/assetgen/assetgen.h"

#include <cstdio>
#include <exception>
#include <string_view>

int main(int argc, char** argv) {
    if (argc != 2 && !(argc == 4 && std::string_view(argv[2]) == "--renderings")) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR [--renderings DIR]\n", argv[0]);
        return 2;
    }
    try {
        kelmoth::assetgen::write_assets(argv[1]);
        if (argc == 4) kelmoth::assetgen::write_renderings(argv[3]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
