#pragma once

// The names of the transitions a scene comes in with ("loadScene" arguments); the engine takes
// them over, so code says GameEngine::TRANS_TYPE_CROSS_FADE.
struct TransitionTypes {
    static constexpr const char* TRANS_TYPE_CROSS_FADE = "crossFade";
    static constexpr const char* TRANS_TYPE_FLY_FROM_R = "flyFromR";
    static constexpr const char* TRANS_TYPE_FLY_FROM_L = "flyFromL";
    static constexpr const char* TRANS_TYPE_FLY_FROM_T = "flyFromT";
    static constexpr const char* TRANS_TYPE_FLY_FROM_B = "flyFromB";
    static constexpr const char* TRANS_TYPE_ZOOM_IN = "zoomIn";
    static constexpr const char* TRANS_TYPE_ZOOM_OUT = "zoomOut";
    static constexpr const char* TRANS_TYPE_OVERLAY_IN = "overlayIn";
    static constexpr const char* TRANS_TYPE_OVERLAY_OUT = "overlayOut";
};
