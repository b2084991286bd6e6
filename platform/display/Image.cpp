#include "platform/display/Image.h"

#include "platform/display/Painter.h"

namespace platform {

Image::Image(std::shared_ptr<Texture> texture)
    : Quad(texture ? texture->width() : 0, texture ? texture->height() : 0),
      texture_(std::move(texture)) {}

void Image::setTexture(std::shared_ptr<Texture> texture) {
    texture_ = std::move(texture);
}

void Image::readjustSize() {
    if (texture_) setLocalRect({0, 0, texture_->width(), texture_->height()});
}

Point Image::texCoords(int corner) const {
    if (corner < 0 || corner > 3) return {};
    return texCoords_[static_cast<std::size_t>(corner)];
}

void Image::setTexCoords(int corner, Point uv) {
    if (corner < 0 || corner > 3) return;
    texCoords_[static_cast<std::size_t>(corner)] = uv;
}

void Image::render(Painter& painter) {
    if (!texture_) return;
    painter.drawQuad(positions(), texCoords_, colors(), alphas(), texture_.get());
}

const PropertyClass& Image::classProperties() {
    static const PropertyClass props("Image", &Quad::classProperties());
    return props;
}

const PropertyClass& Image::propertyClass() const {
    return classProperties();
}

}  // namespace platform
