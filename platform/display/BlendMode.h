#pragma once

namespace platform {

// Auto takes the parent's mode; the stage's is Normal. Colours are premultiplied by alpha.
enum class BlendMode { Auto, None, Normal, Add, Multiply };

}  // namespace platform
