/*
 * Hands out the one AdsFake; its behaviour is all inherited.
 */
#include "interfaces/AdsFake.h"

#include <memory>

AdsFake& AdsFake::instance() {
    return platform::Singleton<AdsFake>::instance();
}
