/*
 * Lays out and draws a box of text along one of two paths, picked afresh on each render or bounds
 * call. If the registry has a bitmap font under the field's font name, the glyphs become quads cut
 * from that font's page; otherwise the installed rasteriser's glyphs are composed into a single
 * texture. Each path keeps its last result: the bitmap layout is guarded by a flag that changed()
 * clears, while the system text carries a snapshot of its inputs and is compared with the current
 * ones. Drawing system text also records the device scale, which later bounds queries reuse so
 * that they measure the text as drawn.
 */
#include "platform/display/TextField.h"

#include <algorithm>
#include <cmath>

#include "platform/display/Painter.h"
#include "platform/display/StageFit.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NumberText.h"

namespace platform {

namespace {

// A system font seen through the rasteriser, in device pixels.
class RasterFont : public TextLayout::Font {
public:
    // The metrics are read through request_ because the parameter has already been moved from.
    // This relies on request_ being declared before lineHeight_, since members are initialised in
    // declaration order.
    RasterFont(FontRasterizer& rasterizer, FontRequest request)
        : rasterizer_(rasterizer),
          request_(std::move(request)),
          lineHeight_(rasterizer.metrics(request_).lineHeight) {}

    std::optional<double> advance(char32_t cp) const override {
        // Control characters are turned away before the rasteriser is asked, so a tab yields
        // nullopt and is left out by the layout instead of drawing a placeholder.
        if (cp < 0x20 || !rasterizer_.hasGlyph(request_, cp)) return std::nullopt;
        return rasterizer_.advance(request_, cp);
    }
    double lineHeight() const override { return lineHeight_; }

private:
    FontRasterizer& rasterizer_;
    FontRequest request_;
    double lineHeight_;
};

// Takes the longer of the two transformed unit axes, so rotation does not change the result and
// uneven scaling rasterises for the larger direction: a = 2, d = 3 with b = c = 0 gives 3. A
// non-finite length becomes 0, which renderSystem() takes as nothing to draw and
// estimatedDeviceScale() replaces with 1.
double scaleOf(const Matrix& m) {
    double s = std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
    return std::isfinite(s) ? s : 0;
}

}  // namespace

// Non-finite arguments do not get into the state: a bad width or height becomes 0, and a bad font
// size leaves the default of TextFormat in place.
TextField::TextField(double width, double height, std::string text, std::string fontName,
                     double fontSize, std::uint32_t color, bool bold)
    : text_(std::move(text)),
      boxWidth_(std::isfinite(width) ? width : 0),
      boxHeight_(std::isfinite(height) ? height : 0) {
    format_.fontName = std::move(fontName);
    if (std::isfinite(fontSize)) format_.fontSize = fontSize;
    format_.color = color;
    format_.bold = bold;
    setTouchable(false);
}

TextField::~TextField() = default;

// Clears the bitmap layout's flag alone. System text needs no flag, because systemText() compares
// its stored inputs on every call.
void TextField::changed() {
    bitmapLayoutValid_ = false;
}

void TextField::setText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    changed();
}

void TextField::setFontName(const std::string& name) {
    if (name == format_.fontName) return;
    format_.fontName = name;
    changed();
}

void TextField::setFontSize(double size) {
    if (!std::isfinite(size) || size == format_.fontSize) return;
    format_.fontSize = size;
    changed();
}

// Does not call changed(): both render paths apply the colour when they draw, so neither the
// layout nor the rasterised texture depends on it.
void TextField::setColor(std::uint32_t color) {
    format_.color = color;
}

void TextField::setBold(bool bold) {
    if (bold == format_.bold) return;
    format_.bold = bold;
    changed();
}

void TextField::setHAlign(HAlign align) {
    if (align == format_.hAlign) return;
    format_.hAlign = align;
    changed();
}

void TextField::setVAlign(VAlign align) {
    if (align == format_.vAlign) return;
    format_.vAlign = align;
    changed();
}

// The box is stored before the field's own scale, so the wanted width is divided by it: 100 at
// scaleX -2 stores 50. With a scale of 0 there is nothing to divide by and the value is stored as
// given.
void TextField::setWidth(double v) {
    if (!std::isfinite(v)) return;
    double s = std::abs(scaleX());
    boxWidth_ = s > 0 ? v / s : v;
    changed();
}

void TextField::setHeight(double v) {
    if (!std::isfinite(v)) return;
    double s = std::abs(scaleY());
    boxHeight_ = s > 0 ? v / s : v;
    changed();
}

std::shared_ptr<BitmapFont> TextField::bitmapFont() const {
    return BitmapFontRegistry::get(format_.fontName);
}

// A negative size counts in multiples of the default, so -1.5 gives 1.5 * 12 = 18 stage units.
double TextField::systemSize() const {
    double size = format_.fontSize;
    return size >= 0 ? size : -size * TextFormat::DEFAULT_FONT_SIZE;
}

const TextLayout::Result& TextField::bitmapLayout(const std::shared_ptr<BitmapFont>& font) {
    // The font is compared as well as the flag, because the registry can return another font for
    // the same name without any setter being called. Holding layoutFont_ as a shared pointer keeps
    // the old font alive, so a new one cannot turn up at the same address and pass for it.
    if (!bitmapLayoutValid_ || layoutFont_ != font) {
        // For a font of native size 32, a fontSize of 16 gives scale 0.5 and a fontSize of -2
        // gives size 64 and scale 2. A font without a positive size gets scale 0 rather than a
        // division by zero.
        double size = format_.fontSize >= 0 ? format_.fontSize : -format_.fontSize * font->size();
        double scale = font->size() > 0 ? size / font->size() : 0;
        bitmapLayout_ = TextLayout::layout(utf8::decode(text_), *font, scale,
                                           {boxWidth_, boxHeight_, format_.hAlign, format_.vAlign});
        layoutFont_ = font;
        bitmapLayoutValid_ = true;
    }
    return bitmapLayout_;
}

const TextField::SystemText& TextField::systemText(FontRasterizer& rasterizer, double deviceScale) {
    // The device scale is compared with a relative tolerance, so rounding noise from multiplying
    // matrices does not cause the text to be rasterised again on each frame.
    if (system_ && system_->text == text_ && system_->boxWidth == boxWidth_ &&
        system_->boxHeight == boxHeight_ && system_->rasterizer == &rasterizer &&
        std::abs(system_->deviceScale - deviceScale) <= 1e-9 * deviceScale) {
        TextFormat a = system_->format, b = format_;
        a.color = b.color = 0;  // the colour tints the texture
        if (a == b) return *system_;
    }
    // The new result is built apart and replaces system_ at the end. References returned earlier
    // are therefore valid only until the next rebuild or dispose(). Text that draws nothing is
    // stored too, with a null texture, so it is not worked out again.
    auto next = std::make_unique<SystemText>();
    next->text = text_;
    next->format = format_;
    next->boxWidth = boxWidth_;
    next->boxHeight = boxHeight_;
    next->deviceScale = deviceScale;
    next->rasterizer = &rasterizer;

    const double size = systemSize();
    // Size 12 at device scale 2.5 asks for 30-pixel glyphs. The limit of 1024 is applied before
    // rounding, which also keeps the conversion to int in range. A size that rounds to 0 pixels
    // skips layout and drawing.
    const int pixelSize = static_cast<int>(std::lround(std::min(size * deviceScale, 1024.0)));
    if (pixelSize >= 1 && !text_.empty()) {
        FontRequest request{format_.fontName, pixelSize, format_.bold};
        RasterFont font(rasterizer, request);
        // The font measures in device pixels while the box is in stage units, hence the factor 1 /
        // deviceScale: an advance of 15 pixels at scale 2.5 takes 6 units.
        next->layout = TextLayout::layout(utf8::decode(text_), font, 1 / deviceScale,
                                          {boxWidth_, boxHeight_, format_.hAlign, format_.vAlign});
        const int ascent = rasterizer.metrics(request).ascent;

        struct Placed {
            std::shared_ptr<const GlyphBitmap> glyph;
            int penX;
            int baseline;
        };
        std::vector<Placed> placed;
        int left = 0, top = 0, right = 0, bottom = 0;
        // Each glyph is placed on whole device pixels: x = 10.3 at scale 2 is 20.6 and becomes 21.
        // The layout's y is the top of the line, so the ascent is added to reach the baseline.
        // This pass also gathers the union of the glyph bitmaps, which sets the size of the
        // canvas.
        for (const TextLayout::Glyph& g : next->layout.glyphs) {
            auto bitmap = rasterizer.glyph(request, g.codePoint);
            // A glyph without pixels, such as a space, has already had its effect on the layout
            // and needs no place on the canvas.
            if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0) continue;
            Placed p{bitmap, static_cast<int>(std::lround(g.x * deviceScale)),
                     static_cast<int>(std::lround(g.y * deviceScale)) + ascent};
            int x0 = p.penX - bitmap->originX, y0 = p.baseline - bitmap->originY;
            int x1 = x0 + bitmap->width, y1 = y0 + bitmap->height;
            // The first glyph sets the rectangle instead of being merged into the initial zeros,
            // which would stretch it to the origin: a lone glyph from 40 to 50 must give width 10,
            // not 50.
            if (placed.empty()) {
                left = x0, top = y0, right = x1, bottom = y1;
            } else {
                left = std::min(left, x0), top = std::min(top, y0);
                right = std::max(right, x1), bottom = std::max(bottom, y1);
            }
            placed.push_back(std::move(p));
        }
        const int width = right - left, height = bottom - top;
        if (!placed.empty() && width > 0 && height > 0) {
            std::vector<std::uint8_t> canvas(static_cast<std::size_t>(width) * height * 4, 0);
            // Subtracting left and top moves the union's corner to pixel (0, 0) of the canvas,
            // which covers just the glyphs and not the whole box.
            for (const Placed& p : placed) {
                blendGlyph(*p.glyph, p.penX - left, p.baseline - top, width, height, canvas);
            }
            next->texture = Texture::fromPixels(width, height, std::move(canvas), deviceScale);
            // Back in the field's own units. Glyphs may reach outside the box, so the position can
            // be negative: left = -3 at scale 2 gives -1.5.
            next->rect = {left / deviceScale, top / deviceScale, width / deviceScale,
                          height / deviceScale};
        }
    }
    system_ = std::move(next);
    return *system_;
}

// Prefers the scale of the last draw, so that textBounds() finds the cached system text instead of
// replacing it with one for a slightly different scale. Before the first draw the scale is worked
// out from the field's transform and, when there is a backend, the stage fit for its output size.
double TextField::estimatedDeviceScale() const {
    if (lastDeviceScale_ > 0) return lastDeviceScale_;
    double scale = scaleOf(transformationMatrixTo(nullptr));
    if (RenderBackend* backend = RenderContext::backend()) {
        scale *= StageFit::compute(backend->outputWidth(), backend->outputHeight()).scale;
    }
    return scale > 0 ? scale : 1;
}

// Not const, because it may fill the same caches that rendering uses. For system text this
// includes rasterising the texture, which a later draw at the same scale reuses. With neither a
// bitmap font nor a rasteriser the result is a zero rect.
Rect TextField::textBounds() {
    if (auto font = bitmapFont()) return bitmapLayout(font).bounds;
    FontRasterizer* rasterizer = FontRasterizer::installed();
    if (!rasterizer) return {};
    return systemText(*rasterizer, estimatedDeviceScale()).layout.bounds;
}

// The box counts, not the text, so lines that overflow it do not enlarge the bounds. The field's
// own space needs no matrix at all.
Rect TextField::getBounds(const DisplayObject* targetSpace) const {
    Rect box{0, 0, boxWidth_, boxHeight_};
    if (targetSpace == this) return box;
    return transformedBounds(transformationMatrixTo(targetSpace), box);
}

DisplayObject* TextField::hitTest(Point local) {
    if (!visible() || !touchable() || !transformationMatrix().isFinite()) return nullptr;
    // The right and bottom edges are excluded, so a point on the border between two adjoining
    // boxes hits just one of them.
    bool inside = local.x >= 0 && local.y >= 0 && local.x < boxWidth_ && local.y < boxHeight_;
    return inside ? this : nullptr;
}

void TextField::render(Painter& painter) {
    if (text_.empty()) return;
    // The font is looked up on each draw, so one registered after the field was made is picked up
    // without touching the field.
    if (auto font = bitmapFont()) {
        renderBitmap(painter, font);
        return;
    }
    if (FontRasterizer* rasterizer = FontRasterizer::installed())
        renderSystem(painter, *rasterizer);
}

void TextField::renderBitmap(Painter& painter, const std::shared_ptr<BitmapFont>& fontRef) {
    const TextLayout::Result& layout = bitmapLayout(fontRef);
    const BitmapFont& font = *fontRef;
    const Texture& page = *font.texture();
    const double pageScale = page.scale();
    const double pageWidth = page.nativeWidth(), pageHeight = page.nativeHeight();
    // These values are divisors below, so a page or font without a positive size draws nothing.
    if (pageWidth <= 0 || pageHeight <= 0 || font.size() <= 0) return;
    double size = format_.fontSize >= 0 ? format_.fontSize : -format_.fontSize * font.size();
    // With native size 32, fontSize 16 and page scale 2, k is 16 / 32 / 2 = 0.25, so a region 40
    // pixels wide draws 10 units wide. Glyph positions from the layout are already in own units
    // and are not multiplied by it.
    const double k = size / font.size() / pageScale;  // page pixels to own units
    const std::uint32_t rgb = format_.color & 0xFFFFFF;
    const std::array<std::uint32_t, 4> colors{rgb, rgb, rgb, rgb};
    const std::array<double, 4> alphas{1, 1, 1, 1};
    for (const TextLayout::Glyph& g : layout.glyphs) {
        const BitmapFont::Char* c = font.findChar(g.codePoint);
        if (!c || c->region.width <= 0 || c->region.height <= 0) continue;
        double x0 = g.x + c->xOffset * k, y0 = g.y + c->yOffset * k;
        double x1 = x0 + c->region.width * k, y1 = y0 + c->region.height * k;
        double u0 = c->region.x / pageWidth, v0 = c->region.y / pageHeight;
        double u1 = (c->region.x + c->region.width) / pageWidth;
        double v1 = (c->region.y + c->region.height) / pageHeight;
        // Corners go top left, top right, bottom left, bottom right. Positions and texture
        // coordinates must keep the same order, or the glyph comes out mirrored or twisted.
        painter.drawQuad({Point{x0, y0}, Point{x1, y0}, Point{x0, y1}, Point{x1, y1}},
                         {Point{u0, v0}, Point{u1, v0}, Point{u0, v1}, Point{u1, v1}}, colors,
                         alphas, &page);
    }
}

void TextField::renderSystem(Painter& painter, FontRasterizer& rasterizer) {
    const Matrix& m = painter.matrix();
    double deviceScale = scaleOf(m);
    // Written as a negated comparison so that anything but a positive scale stops here, before
    // systemText() divides by it and before it is remembered for bounds queries.
    if (!(deviceScale > 0)) return;
    lastDeviceScale_ = deviceScale;
    const SystemText& text = systemText(rasterizer, deviceScale);
    if (!text.texture) return;
    // A copy, since the snapping below depends on this frame's translation while the cached rect
    // has to serve later frames at other positions.
    Rect r = text.rect;
    // Unrotated text lands on whole device pixels, so its texels map one to one.
    if (m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0) {
        // Goes to device space, rounds, and comes back through the inverse: with a = 2, tx = 0.5
        // and x = 3 the device position 6.5 rounds to 7, so x becomes (7 - 0.5) / 2 = 3.25.
        r.x = (std::round(m.a * r.x + m.tx) - m.tx) / m.a;
        r.y = (std::round(m.d * r.y + m.ty) - m.ty) / m.d;
    }
    const std::uint32_t rgb = format_.color & 0xFFFFFF;
    painter.drawQuad({Point{r.x, r.y}, Point{r.x + r.width, r.y}, Point{r.x, r.y + r.height},
                      Point{r.x + r.width, r.y + r.height}},
                     {Point{0, 0}, Point{1, 0}, Point{0, 1}, Point{1, 1}}, {rgb, rgb, rgb, rgb},
                     {1, 1, 1, 1}, text.texture.get());
}

// Drops both caches and the hold on the bitmap font. The text and format stay, so a later draw or
// bounds call would build the caches again.
void TextField::dispose() {
    system_.reset();
    bitmapLayout_ = {};
    layoutFont_.reset();
    bitmapLayoutValid_ = false;
    DisplayObject::dispose();
}

void TextField::registerBitmapFont(const std::string& name, std::shared_ptr<BitmapFont> font) {
    BitmapFontRegistry::add(name, std::move(font));
}

// Built once, on the first call, and linked to the properties of DisplayObject. The setters run
// through the ordinary methods, so a change made by property name invalidates the caches like a
// direct call.
const PropertyClass& TextField::classProperties() {
    static const PropertyClass props = [] {
        using T = TextField;
        PropertyClass p("TextField", &DisplayObject::classProperties());
        p.text<T>("text", &T::text, &T::setText)
            .text<T>("fontName", &T::fontName, &T::setFontName)
            .number<T>("fontSize", &T::fontSize, &T::setFontSize)
            .boolean<T>("bold", &T::bold, &T::setBold);
        // Added by hand because the property value is a double while the colour is a 32-bit
        // integer, so both directions need a conversion. A value of another type is ignored.
        p.add(
            "color",
            [](const PropertyHolder& h) {
                return PropertyValue(static_cast<double>(static_cast<const T&>(h).color()));
            },
            [](PropertyHolder& h, const PropertyValue& v) {
                if (auto* d = std::get_if<double>(&v)) {
                    static_cast<T&>(h).setColor(number_text::toUint32(*d));
                }
            });
        // Alignments travel as text. A value that is not a string is ignored silently; an unknown
        // word is logged, and the current alignment stays in both cases.
        p.add(
            "hAlign",
            [](const PropertyHolder& h) {
                return PropertyValue(TextFormat::hAlignText(static_cast<const T&>(h).hAlign()));
            },
            [](PropertyHolder& h, const PropertyValue& v) {
                auto* s = std::get_if<std::string>(&v);
                if (!s) return;
                if (auto align = TextFormat::parseHAlign(*s)) {
                    static_cast<T&>(h).setHAlign(*align);
                } else {
                    logLine("text field: unknown hAlign \"" + *s + "\"");
                }
            });
        p.add(
            "vAlign",
            [](const PropertyHolder& h) {
                return PropertyValue(TextFormat::vAlignText(static_cast<const T&>(h).vAlign()));
            },
            [](PropertyHolder& h, const PropertyValue& v) {
                auto* s = std::get_if<std::string>(&v);
                if (!s) return;
                if (auto align = TextFormat::parseVAlign(*s)) {
                    static_cast<T&>(h).setVAlign(*align);
                } else {
                    logLine("text field: unknown vAlign \"" + *s + "\"");
                }
            });
        return p;
    }();
    return props;
}

const PropertyClass& TextField::propertyClass() const {
    return classProperties();
}

}  // namespace platform
