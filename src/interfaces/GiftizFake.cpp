#include "interfaces/GiftizFake.h"

#include <memory>

namespace {
std::unique_ptr<GiftizFake>& slot() {
    static std::unique_ptr<GiftizFake> theInstance;
    return theInstance;
}
}  // namespace

GiftizFake& GiftizFake::instance() {
    auto& s = slot();
    if (!s) s = std::make_unique<GiftizFake>(Token{});
    return *s;
}

void GiftizFake::resetForTests() {
    slot().reset();
}
