/*
 * Gives access to the single shared instance of the inactive button.
 */
#include "interfaces/GiftizFake.h"

#include <memory>

GiftizFake& GiftizFake::instance() {
    return platform::Singleton<GiftizFake>::instance();
}
