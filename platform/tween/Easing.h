#pragma once

#include <string_view>

namespace platform {

// Easing curves over progress 0..1, looked up by "Class.member" names such as "Quad.easeOut".
// Linear takes the members easeNone, easeIn, easeOut and easeInOut (all the straight line);
// Quad, Strong (quintic), Back and Bounce take easeIn, easeOut and easeInOut; BackIn, BackOut,
// BackInOut, BounceIn, BounceOut and BounceInOut give their own curve for each of easeNone,
// easeIn, easeOut and easeInOut. Any other name (Quad.easeNone, Elastic.easeOut, a class
// without a member) names no curve; an empty or unknown name gives the default, Quad.easeOut.
class Easing {
public:
    using Fn = double (*)(double);

    static constexpr std::string_view kDefaultName = "Quad.easeOut";

    // Never null.
    static Fn byName(std::string_view name);
    // nullptr when the name names no curve.
    static Fn find(std::string_view name);

    static double linear(double t);
    static double quadIn(double t);
    static double quadOut(double t);
    static double quadInOut(double t);
    static double strongIn(double t);
    static double strongOut(double t);
    static double strongInOut(double t);
    static double backIn(double t);
    static double backOut(double t);
    static double backInOut(double t);
    static double bounceIn(double t);
    static double bounceOut(double t);
    static double bounceInOut(double t);
};

}  // namespace platform
