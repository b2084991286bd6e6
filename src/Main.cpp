#include "Main.h"

void Main::start(Host host) {
    Instance::create(std::move(host));
}

IMainBase* Main::instance() {
    return Instance::find();
}

Main* Main::application() {
    return Instance::find();
}

void Main::destroy() {
    // Out of the slot first: instance() answers null while the application disposes.
    if (std::shared_ptr<Main> application = Instance::release()) application->dispose();
}
