// Bakes a bitmap font (AngelCode BMFont XML + one PNG page) from TrueType fonts.
//
// Usage: tool_bake_font OUT_BASE PIXEL_SIZE TEXT_DIR PRIMARY_LANG FONT.ttf [FALLBACK.ttf...]
// The glyph set is printable ASCII, every character of TEXT_DIR/PRIMARY_LANG.xml, and the
// "settings_lang_" labels of every table in TEXT_DIR (each language names itself in this font).
// A glyph the first font lacks comes from the first fallback that has it. Glyphs are white with a
// dark outline so that tinted text stays readable on any picture. Writes OUT_BASE.fnt and
// OUT_BASE_0.png (the page is named apart from the font, since assets are named by base name).
#include <stb/stb_image_write.h>
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

namespace {

// Added on all four sides of a glyph, so a 10 x 14 shape takes a 14 x 18 cell. The .fnt info
// element reports the same number.
constexpr int OUTLINE_PX = 2;

// stbtt_fontinfo keeps a pointer into the bytes of data, so data must stay unchanged for as long
// as info is used; a copied Font would still point at the first one's bytes. ascent, descent and
// lineGap are in font units until multiplied by scale.
struct Font {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float scale = 0;
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
};

// Width, height and both offsets include the outline, xadvance does not. yoffset counts down from
// the top of the line. x and y stay 0 until main has packed the page. rgba holds width * height *
// 4 bytes, row after row without padding.
struct Glyph {
    int codepoint = 0;
    int width = 0;
    int height = 0;
    int xoffset = 0;
    int yoffset = 0;
    int xadvance = 0;
    int x = 0;
    int y = 0;
    std::vector<unsigned char> rgba;
};

// The lead byte tells how many bytes follow, and each of those adds six bits: C3 A9 gives 0x03,
// then (0x03 << 6) | 0x29 = 233. The set drops repeats and later hands the characters out in
// ascending order.
void addUtf8(const std::string& text, std::set<int>& codepoints) {
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        int cp = 0;
        int extra = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else {
            cp = c & 0x07;
            extra = 3;
        }
        ++i;
        // The size test keeps a sequence cut short by the end of the text from reading past it.
        for (int k = 0; k < extra && i < text.size(); ++k, ++i) {
            cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
        }
        // Line breaks and tabs in a text must not enter the set, because main stops when no font
        // has a glyph for a member.
        if (cp >= 32) {
            codepoints.insert(cp);
        }
    }
}

bool loadFont(const std::string& path, float pixelSize, Font& font) {
    std::ifstream in(path, std::ios::binary);
    font.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A file that cannot be opened leaves data empty. That is tested first, so stb_truetype is not
    // given an empty buffer to parse.
    if (font.data.empty() || !stbtt_InitFont(&font.info, font.data.data(),
                                             stbtt_GetFontOffsetForIndex(font.data.data(), 0))) {
        return false;
    }
    // Makes ascent minus descent come out at pixelSize for this font, which brings fallback glyphs
    // to the same nominal height as those of the first font.
    font.scale = stbtt_ScaleForPixelHeight(&font.info, pixelSize);
    stbtt_GetFontVMetrics(&font.info, &font.ascent, &font.descent, &font.lineGap);
    return true;
}

// White glyph over a dark outline, straight alpha.
void renderGlyph(const Font& font, int base, Glyph& glyph) {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    // The box is relative to the pen position on the baseline, with y growing downwards, so y0 is
    // negative for a shape that rises above the baseline.
    stbtt_GetCodepointBitmapBox(&font.info, glyph.codepoint, font.scale, font.scale, &x0, &y0, &x1,
                                &y1);
    int advance = 0;
    int bearing = 0;
    stbtt_GetCodepointHMetrics(&font.info, glyph.codepoint, &advance, &bearing);
    // The outline is left out of the advance: letters keep the font's own spacing and the rims of
    // neighbours may overlap.
    glyph.xadvance = static_cast<int>(std::lround(advance * font.scale));
    // A space has an empty box, so w and h are 0 and no bitmap is drawn. It still gets a fully
    // transparent 4 x 4 cell and, above all, its advance.
    const int w = std::max(0, x1 - x0);
    const int h = std::max(0, y1 - y0);
    std::vector<unsigned char> coverage(static_cast<size_t>(w) * h, 0);
    if (w > 0 && h > 0) {
        stbtt_MakeCodepointBitmap(&font.info, coverage.data(), w, h, w, font.scale, font.scale,
                                  glyph.codepoint);
    }
    glyph.width = w + 2 * OUTLINE_PX;
    glyph.height = h + 2 * OUTLINE_PX;
    glyph.xoffset = x0 - OUTLINE_PX;
    // With base 25 and y0 -20 the cell starts 25 - 20 - 2 = 3 pixels below the top of the line.
    glyph.yoffset = base + y0 - OUTLINE_PX;
    glyph.rgba.assign(static_cast<size_t>(glyph.width) * glyph.height * 4, 0);
    // Takes cell coordinates and shifts them back to the bitmap. Positions outside it count as
    // empty, which the outline search relies on, as it looks up to two pixels beyond the cell.
    auto cov = [&](int x, int y) -> float {
        x -= OUTLINE_PX;
        y -= OUTLINE_PX;
        if (x < 0 || y < 0 || x >= w || y >= h) {
            return 0.0f;
        }
        return coverage[static_cast<size_t>(y) * w + x] / 255.0f;
    };
    for (int y = 0; y < glyph.height; ++y) {
        for (int x = 0; x < glyph.width; ++x) {
            float outline = 0;
            for (int dy = -OUTLINE_PX; dy <= OUTLINE_PX; ++dy) {
                for (int dx = -OUTLINE_PX; dx <= OUTLINE_PX; ++dx) {
                    // The + 1 rounds the brush: offsets like (2, 1) pass with 4 + 1 = 5, while the
                    // four corners (2, 2) fail with 8.
                    if (dx * dx + dy * dy <= OUTLINE_PX * OUTLINE_PX + 1) {
                        outline = std::max(outline, cov(x + dx, y + dy));
                    }
                }
            }
            // The fill is laid over a rim of 70% strength. With fill 0.5 and outline 1, alpha is
            // 0.5 + 0.7 * 0.5 = 0.85 and grey is 0.5 / 0.85 = 0.59, which stores colour 166 and
            // alpha 217. Dividing by alpha keeps the colour unmultiplied, and the test avoids 0 /
            // 0 on empty pixels.
            const float fill = cov(x, y);
            const float outlineAlpha = outline * 0.7f;
            const float alpha = fill + outlineAlpha * (1 - fill);
            const float grey = alpha > 0 ? fill / alpha : 0;
            unsigned char* px = &glyph.rgba[(static_cast<size_t>(y) * glyph.width + x) * 4];
            const auto g = static_cast<unsigned char>(std::lround(40 + 215 * grey));
            px[0] = g;
            px[1] = g;
            px[2] = g;
            px[3] = static_cast<unsigned char>(std::lround(255 * alpha));
        }
    }
}

}  // namespace

// Returns 2 for too few arguments and 1 for other failures. Both outputs are written after packing
// has succeeded, so a bad font, text file or character leaves earlier results untouched.
int main(int argc, char** argv) {
    if (argc < 6) {
        std::cerr << "usage: tool_bake_font OUT_BASE PIXEL_SIZE TEXT_DIR PRIMARY_LANG FONT.ttf "
                     "[FALLBACK.ttf...]\n";
        return 2;
    }
    const std::filesystem::path outBase = argv[1];
    const float pixelSize = std::strtof(argv[2], nullptr);
    const std::filesystem::path textDir = argv[3];
    const std::string primary = argv[4];
    // Sized once, so each Font is loaded in place and is not moved while its info points into its
    // data.
    std::vector<Font> fonts(static_cast<size_t>(argc - 5));
    for (int i = 5; i < argc; ++i) {
        if (!loadFont(argv[i], pixelSize, fonts[static_cast<size_t>(i - 5)])) {
            std::cerr << argv[i] << ": cannot load the font\n";
            return 1;
        }
    }
    std::set<int> codepoints;
    for (int c = 32; c < 127; ++c) {
        codepoints.insert(c);
    }
    for (const auto& entry : std::filesystem::directory_iterator(textDir)) {
        if (entry.path().extension() != ".xml") {
            continue;
        }
        pugi::xml_document doc;
        if (!doc.load_file(entry.path().c_str())) {
            std::cerr << entry.path() << ": cannot parse\n";
            return 1;
        }
        const bool isPrimary = entry.path().stem() == primary;
        for (const auto& node : doc.document_element().children("string")) {
            const std::string key = node.attribute("name").value();
            if (isPrimary || key.rfind("settings_lang_", 0) == 0) {
                addUtf8(node.text().get(), codepoints);
            }
        }
    }
    // The argument check guarantees at least one font. Its metrics set the line for all glyphs,
    // fallbacks included. descent is normally negative, so subtracting it adds height: 1900, -500
    // and gap 0 at 32 pixels give base 25 and line height 32.
    const Font& main = fonts.front();
    const int base = static_cast<int>(std::lround(main.ascent * main.scale));
    const int lineHeight =
        static_cast<int>(std::lround((main.ascent - main.descent + main.lineGap) * main.scale));
    std::vector<Glyph> glyphs;
    for (const int cp : codepoints) {
        const Font* source = nullptr;
        for (const auto& font : fonts) {
            // Index 0 is the font's missing-glyph entry, so it counts as not found and the next
            // font is tried.
            if (stbtt_FindGlyphIndex(&font.info, cp) != 0) {
                source = &font;
                break;
            }
        }
        if (source == nullptr) {
            std::cerr << "no font has the character U+" << std::hex << cp << std::dec << "\n";
            return 1;
        }
        Glyph glyph;
        glyph.codepoint = cp;
        renderGlyph(*source, base, glyph);
        glyphs.push_back(std::move(glyph));
    }
    int size = 128;
    // Tries square pages of 128, 256 and so on up to 4096 and keeps the first that holds
    // everything. Each try starts with fresh rectangles and nodes, as packing writes into both.
    for (;; size *= 2) {
        if (size > 4096) {
            std::cerr << "the glyphs do not fit in one page\n";
            return 1;
        }
        std::vector<stbrp_rect> rects(glyphs.size());
        for (size_t i = 0; i < glyphs.size(); ++i) {
            rects[i].id = static_cast<int>(i);
            // One empty pixel on each side keeps smooth scaling from picking up a neighbour's
            // edge; the + 1 below steps over that margin.
            rects[i].w = glyphs[i].width + 2;
            rects[i].h = glyphs[i].height + 2;
        }
        std::vector<stbrp_node> nodes(static_cast<size_t>(size));
        stbrp_context context;
        stbrp_init_target(&context, size, size, nodes.data(), size);
        if (stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size()))) {
            for (const auto& rect : rects) {
                glyphs[rect.id].x = rect.x + 1;
                glyphs[rect.id].y = rect.y + 1;
            }
            break;
        }
    }
    std::vector<unsigned char> page(static_cast<size_t>(size) * size * 4, 0);
    for (const auto& glyph : glyphs) {
        for (int y = 0; y < glyph.height; ++y) {
            // Row 3 of a glyph at (10, 5) on a 256 page starts at byte ((5 + 3) * 256 + 10) * 4 =
            // 8232.
            std::copy_n(&glyph.rgba[static_cast<size_t>(y) * glyph.width * 4], glyph.width * 4,
                        &page[(static_cast<size_t>(glyph.y + y) * size + glyph.x) * 4]);
        }
    }
    const std::string pageName = outBase.filename().string() + "_0.png";
    const std::string pagePath = (outBase.parent_path() / pageName).string();
    stbi_write_png_compression_level = 9;
    if (!stbi_write_png(pagePath.c_str(), size, size, 4, page.data(), size * 4)) {
        std::cerr << pagePath << ": cannot write\n";
        return 1;
    }
    std::ofstream fnt(outBase.string() + ".fnt");
    fnt << "<?xml version=\"1.0\"?>\n<font>\n";
    fnt << "  <info face=\"DejaVu Sans\" size=\"" << static_cast<int>(pixelSize)
        << "\" bold=\"0\" italic=\"0\" charset=\"\" unicode=\"1\" stretchH=\"100\" smooth=\"1\" "
           "aa=\"1\" padding=\"0,0,0,0\" spacing=\"2,2\" outline=\""
        << OUTLINE_PX << "\"/>\n";
    fnt << "  <common lineHeight=\"" << lineHeight << "\" base=\"" << base << "\" scaleW=\"" << size
        << "\" scaleH=\"" << size << "\" pages=\"1\" packed=\"0\"/>\n";
    fnt << "  <pages>\n    <page id=\"0\" file=\"" << pageName << "\"/>\n  </pages>\n";
    fnt << "  <chars count=\"" << glyphs.size() << "\">\n";
    for (const auto& g : glyphs) {
        fnt << "    <char id=\"" << g.codepoint << "\" x=\"" << g.x << "\" y=\"" << g.y
            << "\" width=\"" << g.width << "\" height=\"" << g.height << "\" xoffset=\""
            << g.xoffset << "\" yoffset=\"" << g.yoffset << "\" xadvance=\"" << g.xadvance
            << "\" page=\"0\" chnl=\"15\"/>\n";
    }
    fnt << "  </chars>\n";
    // The lines are collected first because their count goes into the opening element. Pairs cover
    // printable ASCII in the first font, and those that round to 0 pixels are left out: -0.4
    // vanishes, -0.6 becomes -1.
    std::vector<std::string> kernings;
    for (int a = 32; a < 127; ++a) {
        for (int b = 32; b < 127; ++b) {
            const int kern = static_cast<int>(
                std::lround(stbtt_GetCodepointKernAdvance(&main.info, a, b) * main.scale));
            if (kern != 0) {
                kernings.push_back("    <kerning first=\"" + std::to_string(a) + "\" second=\"" +
                                   std::to_string(b) + "\" amount=\"" + std::to_string(kern) +
                                   "\"/>\n");
            }
        }
    }
    fnt << "  <kernings count=\"" << kernings.size() << "\">\n";
    for (const auto& line : kernings) {
        fnt << line;
    }
    fnt << "  </kernings>\n</font>\n";
    // A stream that failed to open stays failed through the writes above, so it is caught here.
    return fnt ? 0 : 1;
}
