#pragma once

#include <cstdint>

namespace platform {

// Keeps a number scrambled in memory (XOR-ed with a per-process random key) and gives back
// exactly the number stored, bit for bit (-0, NaN payloads and subnormals included).
class NumberHolder {
public:
    explicit NumberHolder(double value = 0);
    double value() const;
    void setValue(double value);

private:
    std::uint64_t scrambled_;
};

}  // namespace platform
