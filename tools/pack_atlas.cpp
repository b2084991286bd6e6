// Packs PNG images into one texture atlas: OUT.png plus OUT.xml in the TextureAtlas/SubTexture
// form.
//
// Usage: tool_pack_atlas [--gap PX] [--ring PX] [--max PX] OUT_BASE IMAGE.png...
// Each image becomes one untrimmed, unrotated sub-texture named after its file. A file named
// "name.c64x96.png" is a sprite sheet of 64 x 96 stage-unit cells (twice that in pixels): its size
// must be a whole number of cells, and a transparent ring of --ring pixels is cleared inside the
// edge of every cell so that a cell never bleeds into its neighbour. Sub-textures are --gap
// transparent pixels apart. The atlas is the smallest power-of-two size (up to --max) that fits.
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <stb/stb_rect_pack.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int TEXTURE_SCALE = 2;

struct Image {
    std::string name;
    int width = 0;
    int height = 0;
    int cellW = 0;  // pixels; 0 when the image is not a sheet
    int cellH = 0;
    std::vector<unsigned char> rgba;
    int x = 0;
    int y = 0;
};

// "door.c64x96" -> name "door", cells 64 x 96 stage units.
bool parseName(const std::string& stem, Image& image) {
    const auto dot = stem.rfind(".c");
    if (dot == std::string::npos) {
        image.name = stem;
        return true;
    }
    int w = 0;
    int h = 0;
    char tail = 0;
    if (std::sscanf(stem.c_str() + dot + 2, "%dx%d%c", &w, &h, &tail) != 2 || w <= 0 || h <= 0) {
        return false;
    }
    image.name = stem.substr(0, dot);
    image.cellW = w * TEXTURE_SCALE;
    image.cellH = h * TEXTURE_SCALE;
    return true;
}

void clearRing(Image& image, int ring) {
    for (int y = 0; y < image.height; ++y) {
        const int cy = y % image.cellH;
        const bool edgeRow = cy < ring || cy >= image.cellH - ring;
        for (int x = 0; x < image.width; ++x) {
            const int cx = x % image.cellW;
            if (edgeRow || cx < ring || cx >= image.cellW - ring) {
                std::memset(&image.rgba[(static_cast<size_t>(y) * image.width + x) * 4], 0, 4);
            }
        }
    }
}

bool pack(std::vector<Image>& images, int size, int gap) {
    std::vector<stbrp_rect> rects(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        rects[i].id = static_cast<int>(i);
        rects[i].w = images[i].width + gap;
        rects[i].h = images[i].height + gap;
    }
    std::vector<stbrp_node> nodes(static_cast<size_t>(size) * 2);
    stbrp_context context;
    stbrp_init_target(&context, size, size, nodes.data(), static_cast<int>(nodes.size()));
    if (!stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size()))) {
        return false;
    }
    for (const auto& rect : rects) {
        images[rect.id].x = rect.x;
        images[rect.id].y = rect.y;
    }
    return true;
}

// The atlas may be narrower or lower than the square it was packed in.
void usedSize(const std::vector<Image>& images, int size, int& width, int& height) {
    int right = 1;
    int bottom = 1;
    for (const auto& image : images) {
        right = std::max(right, image.x + image.width);
        bottom = std::max(bottom, image.y + image.height);
    }
    width = 1;
    while (width < right) {
        width *= 2;
    }
    height = 1;
    while (height < bottom) {
        height *= 2;
    }
    width = std::min(width, size);
    height = std::min(height, size);
}

}  // namespace

int main(int argc, char** argv) {
    int gap = 2;
    int ring = 2;
    int maxSize = 2048;
    int arg = 1;
    for (; arg < argc && std::strncmp(argv[arg], "--", 2) == 0; arg += 2) {
        if (arg + 1 >= argc) {
            break;
        }
        const int value = std::atoi(argv[arg + 1]);
        if (std::strcmp(argv[arg], "--gap") == 0) {
            gap = value;
        } else if (std::strcmp(argv[arg], "--ring") == 0) {
            ring = value;
        } else if (std::strcmp(argv[arg], "--max") == 0) {
            maxSize = value;
        } else {
            std::cerr << "unknown option " << argv[arg] << "\n";
            return 2;
        }
    }
    if (argc - arg < 2) {
        std::cerr
            << "usage: tool_pack_atlas [--gap PX] [--ring PX] [--max PX] OUT_BASE IMAGE.png...\n";
        return 2;
    }
    const std::filesystem::path outBase = argv[arg++];
    std::vector<Image> images;
    for (; arg < argc; ++arg) {
        const std::filesystem::path path = argv[arg];
        Image image;
        if (!parseName(path.stem().string(), image)) {
            std::cerr << path << ": cannot read the cell size in the file name\n";
            return 1;
        }
        int channels = 0;
        unsigned char* pixels = stbi_load(path.c_str(), &image.width, &image.height, &channels, 4);
        if (pixels == nullptr) {
            std::cerr << path << ": cannot decode\n";
            return 1;
        }
        image.rgba.assign(pixels, pixels + static_cast<size_t>(image.width) * image.height * 4);
        stbi_image_free(pixels);
        if (image.cellW > 0) {
            if (image.width % image.cellW != 0 || image.height % image.cellH != 0) {
                std::cerr << path << ": " << image.width << " x " << image.height
                          << " px is not a whole number of " << image.cellW << " x " << image.cellH
                          << " px cells\n";
                return 1;
            }
            clearRing(image, ring);
        }
        for (const auto& other : images) {
            if (other.name == image.name) {
                std::cerr << path << ": a second image named " << image.name << "\n";
                return 1;
            }
        }
        images.push_back(std::move(image));
    }
    int size = 64;
    while (!pack(images, size, gap)) {
        size *= 2;
        if (size > maxSize) {
            std::cerr << outBase << ": the images do not fit in " << maxSize << " px\n";
            return 1;
        }
    }
    int width = 0;
    int height = 0;
    usedSize(images, size, width, height);
    std::vector<unsigned char> atlas(static_cast<size_t>(width) * height * 4, 0);
    for (const auto& image : images) {
        for (int y = 0; y < image.height; ++y) {
            std::memcpy(&atlas[(static_cast<size_t>(image.y + y) * width + image.x) * 4],
                        &image.rgba[static_cast<size_t>(y) * image.width * 4],
                        static_cast<size_t>(image.width) * 4);
        }
    }
    const std::string pngPath = outBase.string() + ".png";
    stbi_write_png_compression_level = 9;
    if (!stbi_write_png(pngPath.c_str(), width, height, 4, atlas.data(), width * 4)) {
        std::cerr << pngPath << ": cannot write\n";
        return 1;
    }
    std::ofstream xml(outBase.string() + ".xml");
    xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    xml << "<TextureAtlas imagePath=\"" << outBase.filename().string() << ".png\">\n";
    for (const auto& image : images) {
        xml << "    <SubTexture name=\"" << image.name << "\" x=\"" << image.x << "\" y=\""
            << image.y << "\" width=\"" << image.width << "\" height=\"" << image.height
            << "\"/>\n";
    }
    xml << "</TextureAtlas>\n";
    return xml ? 0 : 1;
}
