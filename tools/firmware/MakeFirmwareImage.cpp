// Writes the firmware image of the simulated instrument unit. The program reads only two things
// from an image: its CRC over the whole file, and the version text that the u32 at offset 8
// points to (its value minus 0x3E00000 is the text's offset in the file, 32 bytes). The rest is
// filler, so that a download takes a few pieces as it would on a real unit.
//
//   hgfirmware <output file> [version text]
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kImageSize = 4096;
constexpr std::uint32_t kLoadAddress = 0x3E00000;
constexpr std::uint32_t kVersionOffset = 64;
constexpr std::size_t kVersionLength = 32;
constexpr const char* kDefaultVersion = "hgporo simulated unit 1.0";

void PutU32(std::vector<unsigned char>& image, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        image[offset + i] = static_cast<unsigned char>(value >> (8 * i));
}

std::vector<unsigned char> BuildImage(const std::string& version) {
    std::vector<unsigned char> image(kImageSize);
    for (std::uint32_t i = 0; i < kImageSize; ++i)
        image[i] = static_cast<unsigned char>((i * 31 + 7) & 0xFF);
    std::memcpy(image.data(), "HGFW", 4);
    PutU32(image, 4, kImageSize);
    PutU32(image, 8, kLoadAddress + kVersionOffset);
    std::memset(image.data() + kVersionOffset, 0, kVersionLength);
    std::memcpy(image.data() + kVersionOffset, version.data(), std::min(version.size(), kVersionLength - 1));
    return image;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <output file> [version text]\n", argv[0]);
        return 2;
    }
    const std::vector<unsigned char> image = BuildImage(argc == 3 ? argv[2] : kDefaultVersion);
    std::FILE* file = std::fopen(argv[1], "wb");
    if (!file) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(image.data(), 1, image.size(), file) == image.size();
    if (std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "%s: write failed\n", argv[1]);
        return 1;
    }
    return 0;
}
