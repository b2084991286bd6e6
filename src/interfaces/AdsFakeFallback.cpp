/*
 * Hands out the one shared instance, obtained from the Singleton template.
 */
#include "interfaces/AdsFakeFallback.h"

#include <memory>

AdsFakeFallback& AdsFakeFallback::instance() {
    return platform::Singleton<AdsFakeFallback>::instance();
}
