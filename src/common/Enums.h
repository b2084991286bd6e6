#pragma once

// The shared constants of the game: platform types, game-variable keys, event names and the
// data strings of the engine's event.
//
// Namespaces of the game (src/): screens and the map's classes (src/game_states/ and below) live
// in namespace `game_states`, so that a screen's qualified class name reads
// "game_states::GameStateMenu"; every other class of src/ lives in the global namespace and is
// named by its bare class name. The platform is in namespace `platform`.
class Enums {
public:
    static constexpr int PLATFORM_TYPE_WEB = 0;
    static constexpr int PLATFORM_TYPE_DESKTOP = 1;
    static constexpr int PLATFORM_TYPE_MOBILE_IOS = 2;
    static constexpr int PLATFORM_TYPE_MOBILE_ANDROID = 3;
    static constexpr int PLATFORM_TYPE_MOBILE_RUVANTA = 4;

    // Game-variable keys (saved in gameVars.dat when the defaults file lists them).
    static constexpr const char* GAME_VAR_VERSION = "game_var_version";
    static constexpr const char* GAME_VAR_LAST_SERVER_CALL_TIME_MS =
        "game_var_last_server_call_time_ms";
    static constexpr const char* GAME_VAR_IS_FLY_ENABLED = "game_var_is_fly_enabled";
    static constexpr const char* GAME_VAR_MUSIC_VOLUME = "game_var_music_volume";
    static constexpr const char* GAME_VAR_SFX_VOLUME = "game_var_sfx_volume";
    static constexpr const char* GAME_VAR_IS_MUTE = "game_var_is_mute";
    static constexpr const char* GAME_VAR_LANGUAGE_TYPE = "game_var_language_type";
    static constexpr const char* GAME_VAR_AD_NETWORKS_TYPE = "game_var_ad_networks_type";
    static constexpr const char* GAME_VAR_AD_NETWORKS_FALLBACK_TYPE =
        "game_var_ad_networks_fallback_type";
    static constexpr const char* GAME_VAR_IS_DEMO = "game_var_is_demo";
    static constexpr const char* GAME_VAR_IS_MAP_PICKED_UP = "game_var_is_map_picked_up";
    static constexpr const char* GAME_VAR_PLAY_TIME_MS = "game_var_play_time_ms";
    static constexpr const char* GAME_VAR_HINT = "game_var_hint";
    // Runtime-only keys: never in the defaults file, never saved.
    static constexpr const char* GAME_VAR_SCALE_FACTOR = "game_var_scale_factor";
    static constexpr const char* GAME_VAR_TEXTURES_SCALE = "game_var_textures_scale";
    static constexpr const char* GAME_VAR_PADDING_X = "game_var_padding_x";
    static constexpr const char* GAME_VAR_PADDING_Y = "game_var_padding_y";
    static constexpr const char* GAME_VAR_ADS_TYPE = "game_var_ads_type";
    static constexpr const char* GAME_VAR_ADS_FALLBACK_TYPE = "game_var_ads_fallback_type";

    // The engine's event and the data strings it carries.
    static constexpr const char* EVT_GAME_ENGINE = "evt_game_engine";
    static constexpr const char* EVT_INVENTORY_OPENED = "evt_inventory_opened";
    static constexpr const char* EVT_INVENTORY_CLOSED = "evt_inventory_closed";
    static constexpr const char* EVT_ENABLE_UI = "evt_enable_ui";
    static constexpr const char* EVT_DISABLE_UI = "evt_disable_ui";
    static constexpr const char* EVT_SET_GAME_STATE_MAP = "evt_set_game_state_map";
    static constexpr const char* EVT_VISIT_HINT = "evt_visit_hint";

    static constexpr const char* EVT_SCENE_THUMB_LOADED = "evt_scene_thumb_loaded";
    static constexpr const char* EVT_SCENE_LOADED = "evt_scene_loaded";
    static constexpr const char* EVT_INFOBAR_HIDE = "evt_infobar_hide";
    static constexpr const char* EVT_INFOBAR_CONTENT_HIDE = "evt_infobar_content_hide";
    static constexpr const char* EVT_INFOBAR_NEXT_LINE = "evt_infobar_next_line";
    static constexpr const char* EVT_INFOBAR_LAST_LINE = "evt_infobar_last_line";

    static constexpr const char* EVT_PUZZLE_TRIGGERED = "evt_puzzle_triggered";
    static constexpr const char* EVT_PUZZLE_SOLVED = "evt_puzzle_solved";
    static constexpr const char* EVT_ITEM_COLLECTED = "evt_item_collected";
    static constexpr const char* EVT_SPELL_CAST = "evt_spell_cast";

    static constexpr const char* SYSTEM_VAR_OS_NAME = "system_var_os_name";
};
