/*
 * Compares fixed lists of names with the asset index and reports what is absent. lint() goes
 * through app atlases, their textures, sounds, the font and the map tile, and carries on after
 * each miss, so one run shows all gaps. Findings are appended through add() to a vector the caller
 * owns; it is held by reference and must outlive the linter. The names are written out here, so an
 * asset that a screen newly depends on is covered only once it is added to a list.
 */
#include "tools/lint/ScreenAssetLinter.h"

#include <filesystem>

namespace lint {

namespace fs = std::filesystem;

void ScreenAssetLinter::add(const std::string& file, const std::string& element,
                            const std::string& message) {
    out_.push_back({file, element, message});
}

void ScreenAssetLinter::lint() {
    const std::string file = "assets";
    // May be null when the atlas does not exist; the loop below then reports every name in the
    // list.
    const auto* ui = data_.assets().appAtlas("ui");
    const char* uiNames[] = {"sml_btn",
                             "lrg_btn",
                             "xlrg_btn",
                             "lrgt_btn",
                             "xsml_btn",
                             "settings_icon",
                             "info_icon",
                             "giftiz_icon",
                             "giftiz_badge_icon",
                             "giftiz_warning_icon",
                             "home_icon",
                             "inventory_closed",
                             "close_icon",
                             "hint_icon",
                             "admin_icon",
                             "sfx_icon",
                             "music_icon",
                             "sliderEmpty",
                             "sliderFull",
                             "bck9SliceLrg",
                             "bck9SliceSml",
                             "selectedItem",
                             "empty",
                             "touch",
                             "busy",
                             "marker_0",
                             "marker_1",
                             "marker_2",
                             "marker_3"};
    for (const char* name : uiNames) {
        if (ui == nullptr || ui->count(name) == 0) {
            add(file, "atlas ui", std::string("no texture \"") + name + "\"");
        }
    }
    // Each of these atlases must hold a texture called "bck". A missing atlas and a missing
    // texture lead to the same finding.
    for (const char* atlas : {"bck_menu", "bck_play", "bck_settings", "bck_info"}) {
        const auto* found = data_.assets().appAtlas(atlas);
        if (found == nullptr || found->count("bck") == 0) {
            add(file, std::string("atlas ") + atlas, "no texture \"bck\"");
        }
    }
    for (const char* atlas : {"global", "avatars", "inventory", "map"}) {
        if (data_.assets().appAtlas(atlas) == nullptr) {
            add(file, std::string("atlas ") + atlas, "the atlas is missing");
        }
    }
    // The null test must come first, as count() needs an atlas. If the atlas is absent, this adds
    // a second finding to the one from the loop above.
    if (const auto* avatars = data_.assets().appAtlas("avatars");
        avatars == nullptr || avatars->count("elf") == 0) {
        add(file, "atlas avatars", "no avatar \"elf\", which the map's hints speak with");
    }
    for (const char* sound :
         {"_ui_button_click", "_ui_slider_drag", "_ui_inventory_open", "_ui_inventory_close",
          "_ui_inventory_item_select", "_ui_inventory_shift", "_ui_map_open", "_ui_map_close",
          "_ui_map_mark", "_game_start", "witch_laugh_R2C", "bck_loop"}) {
        if (!data_.assets().hasSound(sound)) {
            add(file, std::string("sound ") + sound, "no asset provides the sound");
        }
    }
    if (!data_.assets().hasFont("main_font")) {
        add(file, "font main_font", "the bitmap font is missing");
    }
    const fs::path tile = data_.dataDir() / "assets/graphics_hd/_tiles/map_tile.png";
    // The index is asked first, so the picture's opacity is examined only for a known texture, and
    // a missing tile gives one finding instead of two.
    if (!data_.assets().hasTexture("map_tile")) {
        add(file, "texture map_tile", "the map tile is missing");
    } else if (!AssetIndex::isOpaquePng(tile)) {
        add("assets/graphics_hd/_tiles/map_tile.png", "map_tile", "the map tile is not opaque");
    }
}

}  // namespace lint
