// assetgen OUTPUT_DIR [--renderings DIR]
//   Writes the program's pictures, pointers, sounds and version record.
// assetgen --grain-seeds FIRST COUNT
//   Lists the background grain seeds, of COUNT from FIRST, whose picture
//   encodes to the background file's exact size.
#include "tools/assetgen/assetgen.h"
#include "tools/assetgen/background.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>

namespace {

int list_grain_seeds(const char* first, const char* count) {
    using namespace kelmoth::assetgen;
    for (const std::uint64_t seed :
         grain_seeds_for_size(kBackgroundFileSize, std::strtoull(first, nullptr, 0), std::atoi(count)))
        std::printf("0x%llx\n", static_cast<unsigned long long>(seed));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string_view(argv[1]) == "--grain-seeds") return list_grain_seeds(argv[2], argv[3]);
    if (argc != 2 && !(argc == 4 && std::string_view(argv[2]) == "--renderings")) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR [--renderings DIR]\n       %s --grain-seeds FIRST COUNT\n",
                     argv[0], argv[0]);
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
