/*
 * Maps curve names to plain functions of progress and computes those functions. find splits the
 * name and searches a fixed table; byName puts quadOut in place of a miss. Up to rounding, the
 * curves take 0 to 0 and 1 to 1, but the back curves leave that range in between.
 */
#include "platform/tween/Easing.h"

#include <array>
#include <utility>

namespace platform {

namespace {

// The overshoot of the back curves (about 10 % past the end).
constexpr double kBackOvershoot = 1.70158;

// One table row: the function for each member. A null none means that the class has no easeNone.
struct ClassCurves {
    std::string_view className;
    Easing::Fn none;
    Easing::Fn in;
    Easing::Fn out;
    Easing::Fn inOut;
};

const std::array<ClassCurves, 11>& curveTable() {
    static const std::array<ClassCurves, 11> table{{
        {"Linear", &Easing::linear, &Easing::linear, &Easing::linear, &Easing::linear},
        {"Quad", nullptr, &Easing::quadIn, &Easing::quadOut, &Easing::quadInOut},
        {"Strong", nullptr, &Easing::strongIn, &Easing::strongOut, &Easing::strongInOut},
        {"Back", nullptr, &Easing::backIn, &Easing::backOut, &Easing::backInOut},
        {"Bounce", nullptr, &Easing::bounceIn, &Easing::bounceOut, &Easing::bounceInOut},
        // Classes that stand for one curve whatever the member.
        {"BackIn", &Easing::backIn, &Easing::backIn, &Easing::backIn, &Easing::backIn},
        {"BackOut", &Easing::backOut, &Easing::backOut, &Easing::backOut, &Easing::backOut},
        {"BackInOut", &Easing::backInOut, &Easing::backInOut, &Easing::backInOut,
         &Easing::backInOut},
        {"BounceIn", &Easing::bounceIn, &Easing::bounceIn, &Easing::bounceIn, &Easing::bounceIn},
        {"BounceOut", &Easing::bounceOut, &Easing::bounceOut, &Easing::bounceOut,
         &Easing::bounceOut},
        {"BounceInOut", &Easing::bounceInOut, &Easing::bounceInOut, &Easing::bounceInOut,
         &Easing::bounceInOut},
    }};
    return table;
}

}  // namespace

Easing::Fn Easing::find(std::string_view name) {
    const auto dot = name.find('.');
    const std::string_view className = name.substr(0, dot);
    // Without a dot the class name is the whole text and the member stays empty, which matches
    // nothing below.
    const std::string_view member =
        dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    for (const auto& curves : curveTable()) {
        if (curves.className != className) continue;
        if (member == "easeNone") return curves.none;
        if (member == "easeIn") return curves.in;
        if (member == "easeOut") return curves.out;
        if (member == "easeInOut") return curves.inOut;
        return nullptr;
    }
    return nullptr;
}

Easing::Fn Easing::byName(std::string_view name) {
    if (Fn fn = find(name)) return fn;
    return &Easing::quadOut;
}

double Easing::linear(double t) {
    return t;
}

double Easing::quadIn(double t) {
    return t * t;
}

double Easing::quadOut(double t) {
    return t * (2 - t);
}

// Both halves meet at 0.5: the second gives -1 + 3 * 0.5 = 0.5 there.
double Easing::quadInOut(double t) {
    return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t;
}

double Easing::strongIn(double t) {
    return t * t * t * t * t;
}

double Easing::strongOut(double t) {
    const double u = t - 1;
    return 1 + u * u * u * u * u;
}

// Each half is a quintic squeezed into half the time and height: 0.5 * (2t)^5 is 16 * t^5.
double Easing::strongInOut(double t) {
    if (t < 0.5) return 16 * t * t * t * t * t;
    const double u = t - 1;
    return 1 + 16 * u * u * u * u * u;
}

// Negative until t passes s / (s + 1), about 0.63, so the value first pulls back below the start:
// at t = 0.5 it is 0.25 * (1.35079 - 1.70158), about -0.088.
double Easing::backIn(double t) {
    constexpr double s = kBackOvershoot;
    return t * t * ((s + 1) * t - s);
}

// Equals 1 - backIn(1 - t), so at t = 0.5 it is about 1.088, already past the end.
double Easing::backOut(double t) {
    constexpr double s = kBackOvershoot;
    const double u = t - 1;
    return u * u * ((s + 1) * u + s) + 1;
}

double Easing::backInOut(double t) {
    // The halves meet at 0.5 whatever s is, so changing the factor alters the overshoot but causes
    // no jump.
    constexpr double s = kBackOvershoot * 1.525;
    double u = 2 * t;
    if (u < 1) return 0.5 * (u * u * ((s + 1) * u - s));
    u -= 2;
    return 0.5 * (u * u * ((s + 1) * u + s) + 2);
}

// Four pieces of one parabola, each shifted to its own low point. For t = 0.5 the second applies:
// t becomes about -0.0455, k * t * t about 0.015625, and the result about 0.765625. As k is d * d,
// the first piece reaches 1 at t = 1 / d.
double Easing::bounceOut(double t) {
    constexpr double k = 7.5625;
    constexpr double d = 2.75;
    if (t < 1 / d) return k * t * t;
    if (t < 2 / d) {
        t -= 1.5 / d;
        return k * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return k * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return k * t * t + 0.984375;
}

double Easing::bounceIn(double t) {
    return 1 - bounceOut(1 - t);
}

double Easing::bounceInOut(double t) {
    return t < 0.5 ? 0.5 * bounceIn(2 * t) : 0.5 * bounceOut(2 * t - 1) + 0.5;
}

}  // namespace platform
