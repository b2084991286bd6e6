/*
 * Checks a slash-separated name in one pass, refusing it at the first character that breaks the
 * pattern.
 */
#include "platform/runtime/SafeName.h"

namespace platform {

bool isSafeRelativeName(std::string_view name) {
    if (name.size() > MAX_SAFE_NAME_LENGTH) return false;
    // True at the start and after each slash, which catches an empty name and a leading, double or
    // trailing slash.
    bool segmentEmpty = true;
    for (char c : name) {
        if (c == '/') {
            if (segmentEmpty) return false;
            segmentEmpty = true;
            continue;
        }
        bool word =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!word) return false;
        segmentEmpty = false;
    }
    return !segmentEmpty;
}

}  // namespace platform
