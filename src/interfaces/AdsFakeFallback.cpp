#include "interfaces/AdsFakeFallback.h"

#include <memory>

namespace {
std::unique_ptr<AdsFakeFallback>& slot() {
    static std::unique_ptr<AdsFakeFallback> theInstance;
    return theInstance;
}
}  // namespace

AdsFakeFallback& AdsFakeFallback::instance() {
    auto& s = slot();
    if (!s) s = std::make_unique<AdsFakeFallback>(Token{});
    return *s;
}

void AdsFakeFallback::resetForTests() {
    slot().reset();
}
