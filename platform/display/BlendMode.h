#pragma once

#include <optional>
#include <string_view>

namespace platform {

// Auto takes the parent's mode; the stage's is Normal. Colours are premultiplied by alpha.
enum class BlendMode { Auto, None, Normal, Add, Multiply };

// "auto", "none", "normal", "add", "multiply".
inline const char* blendModeName(BlendMode mode) {
    switch (mode) {
        case BlendMode::Auto:
            return "auto";
        case BlendMode::None:
            return "none";
        case BlendMode::Normal:
            return "normal";
        case BlendMode::Add:
            return "add";
        case BlendMode::Multiply:
            return "multiply";
    }
    return "auto";
}

// The mode of a name as blendModeName gives it; nullopt for any other text.
inline std::optional<BlendMode> blendModeFromName(std::string_view name) {
    for (BlendMode m : {BlendMode::Auto, BlendMode::None, BlendMode::Normal, BlendMode::Add,
                        BlendMode::Multiply}) {
        if (name == blendModeName(m)) return m;
    }
    return std::nullopt;
}

}  // namespace platform
