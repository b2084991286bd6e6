#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/BitmapFont.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/FontRasterizer.h"
#include "platform/display/TextFormat.h"
#include "platform/display/TextLayout.h"
#include "platform/display/Texture.h"

namespace platform {

// A box of text, width x height stage units, drawn with a bitmap font registered under its
// font name or, for any other name, with a system font of the installed FontRasterizer (names
// it does not know draw with the sans face). Bitmap text draws one quad per glyph from the
// font's page texture; system text is rasterised at the final device scale (the painter's
// transform: stage fit times every ancestor's scale) into one texture that is kept until the
// text, font, size, box or that scale change (the colour only tints it). Text is UTF-8 with
// "\n" line breaks and word wrap (see TextLayout). Not touchable unless made so; its bounds and
// hit area are the box.
class TextField : public DisplayObject {
public:
    TextField(double width, double height, std::string text = "", std::string fontName = "_sans",
              double fontSize = TextFormat::DEFAULT_FONT_SIZE, std::uint32_t color = 0x000000,
              bool bold = false);
    ~TextField() override;

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    const std::string& fontName() const { return format_.fontName; }
    void setFontName(const std::string& name);
    // Stage units; negative: that multiple of a bitmap font's native size (for a system font,
    // of the default size). Non-finite values are ignored.
    double fontSize() const { return format_.fontSize; }
    void setFontSize(double size);
    // 0xRRGGBB; a higher byte is kept (and read back) but not drawn.
    std::uint32_t color() const { return format_.color; }
    void setColor(std::uint32_t color);
    bool bold() const { return format_.bold; }
    void setBold(bool bold);
    HAlign hAlign() const { return format_.hAlign; }
    void setHAlign(HAlign align);
    VAlign vAlign() const { return format_.vAlign; }
    void setVAlign(VAlign align);
    const TextFormat& format() const { return format_; }

    // The box in the field's own space (before its scale).
    double boxWidth() const { return boxWidth_; }
    double boxHeight() const { return boxHeight_; }
    // Setting the size sets the box (in the parent's space, through the field's scale).
    void setWidth(double v) override;
    void setHeight(double v) override;

    // Where the text's lines lie inside the box, in the field's own space; a zero rect for no
    // text.
    Rect textBounds();
    // The bitmap font the font name picks, or null for system text.
    std::shared_ptr<BitmapFont> bitmapFont() const;

    Rect getBounds(const DisplayObject* targetSpace) const override;
    DisplayObject* hitTest(Point local) override;
    void render(Painter& painter) override;
    void dispose() override;

    const PropertyClass& propertyClass() const override;
    static const PropertyClass& classProperties();

    // The registry of bitmap fonts (BitmapFontRegistry), under the names text fields use.
    static void registerBitmapFont(const std::string& name, std::shared_ptr<BitmapFont> font);

private:
    struct SystemText {
        std::string text;
        TextFormat format;
        double boxWidth = 0;
        double boxHeight = 0;
        double deviceScale = 0;
        FontRasterizer* rasterizer = nullptr;
        TextLayout::Result layout;
        std::shared_ptr<Texture> texture;  // null when nothing is drawn
        Rect rect;                         // where the texture goes, own space
    };

    // The layout with the bitmap font, made again when anything changed.
    const TextLayout::Result& bitmapLayout(const std::shared_ptr<BitmapFont>& font);
    // System text laid out and rasterised for a device scale, made again when stale.
    const SystemText& systemText(FontRasterizer& rasterizer, double deviceScale);
    void renderBitmap(Painter& painter, const std::shared_ptr<BitmapFont>& font);
    void renderSystem(Painter& painter, FontRasterizer& rasterizer);
    void changed();
    // The device scale the field would draw at now (for bounds asked outside a frame).
    double estimatedDeviceScale() const;
    double systemSize() const;

    std::string text_;
    TextFormat format_;
    double boxWidth_;
    double boxHeight_;

    bool bitmapLayoutValid_ = false;
    std::shared_ptr<const BitmapFont> layoutFont_;
    TextLayout::Result bitmapLayout_;
    std::unique_ptr<SystemText> system_;
    double lastDeviceScale_ = 0;
};

}  // namespace platform
