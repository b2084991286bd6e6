/*
 * Keeps one list of reset functions for the whole process; singletons join it when made and leave
 * it when dropped, and the test reset calls them until the list is empty.
 */
#include "platform/runtime/Singleton.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {
struct Entry {
    Singletons::Reset reset;
    bool resetsFirst;
};

// In the order the objects were made.
std::vector<Entry>& entries() {
    static std::vector<Entry> list;
    return list;
}
}  // namespace

void Singletons::signUp(Reset reset, bool resetsFirst) {
    entries().push_back(Entry{reset, resetsFirst});
}

void Singletons::signOff(Reset reset) {
    std::erase_if(entries(), [reset](const Entry& e) { return e.reset == reset; });
}

void Singletons::resetForTests() {
    auto& list = entries();
    while (!list.empty()) {
        auto first =
            std::find_if(list.rbegin(), list.rend(), [](const Entry& e) { return e.resetsFirst; });
        // Copied out before the call, because signing off erases the entry that first points to.
        const Reset reset = first != list.rend() ? first->reset : list.back().reset;
        reset();  // signs off
    }
}

}  // namespace platform
