#include "Main.h"

namespace {
std::unique_ptr<Main>& slot() {
    static std::unique_ptr<Main> application;
    return application;
}
Main*& published() {
    static Main* instance = nullptr;
    return instance;
}
}  // namespace

void Main::start(Host host) {
    if (slot()) return;
    slot() = std::make_unique<Main>(Token{}, std::move(host));
    published() = slot().get();
}

IMainBase* Main::instance() {
    return published();
}

Main* Main::application() {
    return published();
}

void Main::destroy() {
    published() = nullptr;
    if (slot()) slot()->dispose();
    slot().reset();
}

void Main::resetForTests() {
    published() = nullptr;
    slot().reset();
}
