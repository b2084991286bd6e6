/*
 * Converts between text and doubles, and wraps doubles to 32-bit integers, following script engine
 * rules instead of those of the C++ library. Reading trims the text and takes off a sign, then
 * tries the infinity word, hexadecimal and decimal in that order. Writing takes the shortest
 * digits from to_chars and places the decimal point itself. Nothing here depends on the locale or
 * keeps state between calls.
 */
#include "platform/runtime/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace platform::number_text {

namespace {
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
}  // namespace

double toNumber(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    if (text.empty()) return 0.0;
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    bool negative = false;
    std::string_view body = text;
    if (body.front() == '+' || body.front() == '-') {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    if (body == "Infinity") {
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    }
    // A bare "0x" is too short for this branch and ends as NaN at the character check below.
    // "0x1F" gives 1 * 16 + 15 = 31, and a sign in front is allowed.
    if (body.size() > 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) {
        body.remove_prefix(2);
        double value = 0;
        for (char c : body) {
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                return nan;
            value = value * 16 + digit;
        }
        return negative ? -value : value;
    }
    if (body.empty()) return nan;
    // from_chars refuses a leading '+' and accepts "inf"/"nan", which are not numbers here.
    for (char c : body) {
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-')) {
            return nan;
        }
    }
    double value = 0;
    auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    // The whole text must be used up: "1.2.3" stops at the second point and "1e" before the e, so
    // both give NaN.
    if (end != body.data() + body.size()) return nan;
    if (ec == std::errc::result_out_of_range) {
        // Overflow reads as an infinity, underflow as zero.
        bool big = body.find_first_of("eE") == std::string_view::npos ||
                   body[body.find_first_of("eE") + 1] != '-';
        value = big ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (ec != std::errc()) {
        return nan;
    }
    return negative ? -value : value;
}

// The fraction is cut off toward zero before wrapping: -1.5 becomes -1, then 4294967295, while
// 4294967301 becomes 5. The result lies in the unsigned range before the cast, which would
// otherwise be undefined.
std::uint32_t toUint32(double value) {
    if (!std::isfinite(value)) return 0;
    double whole = std::trunc(value);
    double wrapped = std::fmod(whole, 4294967296.0);
    if (wrapped < 0) wrapped += 4294967296.0;
    return static_cast<std::uint32_t>(wrapped);
}

std::int32_t toInt32(double value) {
    // Values from 2147483648 up turn negative: 4294967295 gives -1.
    return static_cast<std::int32_t>(toUint32(value));
}

std::string toText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Negative zero also compares equal to 0, so it prints without a sign.
    if (value == 0) return "0";
    // The shortest digits that read back, then laid out the way script engines print numbers:
    // plain digits for exponents up to 21, "0.000ddd" down to 1e-6, else "d.ddde+N".
    char buffer[32];
    // The sign is left out and added later; at most 17 digits, a point and an exponent fit well
    // within the buffer.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                   std::chars_format::scientific);
    (void)ec;
    std::string_view sci(buffer, static_cast<std::size_t>(end - buffer));
    std::size_t ePos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, ePos)) {
        if (c != '.') digits += c;
    }
    int exponent = 0;
    std::string_view expText = sci.substr(ePos + 1);
    // from_chars accepts a minus but no plus, and to_chars writes "e+03".
    if (!expText.empty() && expText.front() == '+') expText.remove_prefix(1);
    std::from_chars(expText.data(), expText.data() + expText.size(), exponent);

    const int k = static_cast<int>(digits.size());
    const int n = exponent + 1;  // position of the decimal point after the first digit
    std::string out = value < 0 ? "-" : "";
    // Whole numbers: 1200 has the digits "12" and n = 4, so two zeros are added.
    if (k <= n && n <= 21) {
        out += digits;
        out.append(static_cast<std::size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        out += digits.substr(0, static_cast<std::size_t>(n));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(n));
    } else if (-6 < n && n <= 0) {
        // 0.00125 has "125" and n = -2, so two zeros follow the point.
        out += "0.";
        out.append(static_cast<std::size_t>(-n), '0');
        out += digits;
    } else {
        // 1e21 has n = 22 and prints as "1e+21"; 1.5e-7 has n = -6 and prints as "1.5e-7".
        out += digits[0];
        if (k > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'e';
        out += n - 1 >= 0 ? '+' : '-';
        out += std::to_string(std::abs(n - 1));
    }
    return out;
}

}  // namespace platform::number_text
