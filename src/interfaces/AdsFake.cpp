#include "interfaces/AdsFake.h"

#include <memory>

namespace {
std::unique_ptr<AdsFake>& slot() {
    static std::unique_ptr<AdsFake> theInstance;
    return theInstance;
}
}  // namespace

AdsFake& AdsFake::instance() {
    auto& s = slot();
    if (!s) s = std::make_unique<AdsFake>(Token{});
    return *s;
}

void AdsFake::resetForTests() {
    slot().reset();
}
