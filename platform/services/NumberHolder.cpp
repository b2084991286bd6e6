#include "platform/services/NumberHolder.h"

#include <bit>
#include <random>

namespace platform {

namespace {
// Drawn once per process; never zero, so the stored bits always differ from the number's.
std::uint64_t processKey() {
    static const std::uint64_t key = [] {
        std::random_device device;
        std::uint64_t k = 0;
        while (k == 0) {
            k = (static_cast<std::uint64_t>(device()) << 32) ^ static_cast<std::uint64_t>(device());
        }
        return k;
    }();
    return key;
}
}  // namespace

NumberHolder::NumberHolder(double value) : scrambled_(0) {
    setValue(value);
}

double NumberHolder::value() const {
    return std::bit_cast<double>(scrambled_ ^ processKey());
}

void NumberHolder::setValue(double value) {
    scrambled_ = std::bit_cast<std::uint64_t>(value) ^ processKey();
}

}  // namespace platform
