/*
 * Runs the item bar as a scene whose entities are the items held. An item's child index in
 * entities_sprt_ is also its slot index, so adding, removing or shifting items is followed by a
 * new layout that moves them to their slots. Touches land on one transparent strip and are turned
 * into a shift, a selection or a deselection by position alone. The selection is shared with the
 * label, which is shown again only after its hiding has ended. reset must run before the bar is
 * used, because it builds the parts and restores the saved items.
 */
#include "core/GameInventory.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/Enums.h"
#include "common/GameUtils.h"
#include "core/GameEngine.h"
#include "core/GameEntity.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/RenderTexture.h"
#include "platform/display/TextureAtlas.h"
#include "platform/display/TouchEvent.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenRunner.h"

namespace {

constexpr const char* MAP_ITEM = "invMap";
constexpr const char* MAP_STATE = "GameStateMap";
constexpr double ITEM_ART_SIZE = 64;
// The strip is split into an end zone of 64 pixels on each side, for shifting, and 280 pixels
// between them for the item columns.
constexpr double STRIP_W = 408;
constexpr double STRIP_H = 40;
constexpr double END_ZONE_W = 64;

// Gives null while the engine has no asset manager; buildParts then leaves the background texture
// undrawn.
std::shared_ptr<platform::TextureAtlas> uiAtlas() {
    platform::AssetManager* assets = GameEngine::instance()->appAssets();
    return assets ? assets->getTextureAtlas("ui") : nullptr;
}

}  // namespace

GameInventory::~GameInventory() = default;

void GameInventory::init() {
    GameSceneBase::init();
}

// The base reset comes first because the scene and state nodes read below are taken from it.
void GameInventory::reset(const std::shared_ptr<platform::Texture>& empty_txtr,
                          const std::string& sceneName_str, const pugi::xml_node& scene_xml,
                          const pugi::xml_node& sceneState_xml, double texturesScale) {
    GameSceneBase::reset(empty_txtr, sceneName_str, scene_xml, sceneState_xml, texturesScale);
    buildParts();

    for (pugi::xml_node entity : this->scene_xml().child("entities").children("entity")) {
        const char* name = entity.attribute("name").value();
        pugi::xml_node saved =
            this->sceneState_xml().find_child_by_attribute("entity", "name", name);
        // An entity is held if the save has a node for it whose state is not "off". A node with no
        // state attribute reads as an empty string and so counts as held.
        if (saved && std::string(saved.attribute("state").value()) != "off")
            placeItem(name, 0, false, true);
    }

    setEnabled(true);
    // close does nothing on a closed bar, and with no saved items nothing has opened it. Setting
    // the flag makes close run in either case, so that a reset ends with items hidden, the strip
    // untouchable and the closing announced.
    isOpened_ = true;
    close(false);
}

// The parts are built once and survive recycle; the null row left by dispose is what lets them be
// built again.
void GameInventory::buildParts() {
    if (_row_sprt) return;
    std::shared_ptr<platform::TextureAtlas> ui = uiAtlas();

    _bck_txtr = platform::RenderTexture::create(512, 64, 2);
    if (auto slice = ui ? ui->getTexture("bck9SliceLrg") : nullptr) {
        GameUtils::create9SliceTexture(*_bck_txtr, slice, false, true);
    }
    _bck_img = std::make_shared<platform::Image>(_bck_txtr);
    _bck_img->setX(-256);
    _bck_img->setTouchable(false);
    addChild(_bck_img);

    _row_sprt = std::make_shared<platform::Sprite>();
    _row_sprt->setY(32);
    addChild(_row_sprt);
    // The items are placed in the row, whose origin is the middle of the 64 pixel high bar, so an
    // item at y 0 is centred vertically.
    _row_sprt->addChild(entities_sprt_);

    label_.addTo(*_row_sprt, ui.get());

    _touch_quad = std::make_shared<platform::Quad>(STRIP_W, STRIP_H);
    _touch_quad->setX(-STRIP_W / 2);
    // The row is at y 32, so the strip covers 12 to 52 in the bar's own coordinates. It is added
    // last, over the items and the label, to receive the touches meant for them.
    _touch_quad->setY(12 - 32);
    _touch_quad->setAlpha(0);
    _row_sprt->addChild(_touch_quad);
}

int GameInventory::numItems() const {
    return entities_sprt_->numChildren();
}

std::shared_ptr<GameEntity> GameInventory::itemAt(int itemIndex) const {
    return std::dynamic_pointer_cast<GameEntity>(entities_sprt_->getChildAt(itemIndex));
}

const std::string& GameInventory::selectedItemName_str() const {
    static const std::string none;
    return _selectedItem ? _selectedItem->name() : none;
}

// Replaces whatever tween the target has, for every property: a move that is cut short by a fade
// stops where it stands. Without animation the values are set at once, delay and easing are
// ignored, and visibility follows the alpha.
void GameInventory::tweenTo(const std::shared_ptr<platform::DisplayObject>& target, int frames,
                            const Values& values, bool isAnim, int delayFr,
                            const std::string& ease) {
    if (!target) return;
    auto& tweenRunner = platform::TweenRunner::main();
    tweenRunner.removeTweensOf(target.get());
    if (!isAnim) {
        for (const auto& [name, value] : values) {
            if (!target->hasProperty(name)) continue;
            target->setProperty(name, value);
            if (name == "alpha") target->setVisible(value > 0);
        }
        return;
    }
    auto tween = platform::Tween::create(target, frames, ease);
    for (const auto& [name, value] : values) tween->animate(name, value);
    tween->setDelay(delayFr).setFadeWithVisibility(true);
    tweenRunner.add(tween);
}

// Gives null when the scene has no entity of that name. The entity is borrowed from the engine and
// goes back through recycleEntity in removeItem or recycle.
std::shared_ptr<GameEntity> GameInventory::makeItem(const std::string& itemName_str) {
    pugi::xml_node entity = scene_xml()
                                .child("entities")
                                .find_child_by_attribute("entity", "name", itemName_str.c_str());
    if (!entity) return nullptr;
    pugi::xml_node sprite = scene_xml().child("sprites").find_child_by_attribute(
        "sprite", "type", entity.child("sprite").attribute("type").value());
    pugi::xml_node saved =
        sceneState_xml().find_child_by_attribute("entity", "name", itemName_str.c_str());

    auto engine = GameEngine::instance();
    std::shared_ptr<GameEntity> item = engine->getEntity();
    item->setName(itemName_str);
    item->reset(entity, sprite, saved);
    item->refreshTexture(engine->appAssets());
    item->setSceneName("_inventory");
    item->setFullName("_inventory." + itemName_str);
    // The pivot is the middle of the 64 pixel art, so scaling and turning keep the item centred on
    // its slot.
    item->setPivotX(ITEM_ART_SIZE / 2);
    item->setPivotY(ITEM_ART_SIZE / 2);
    item->setScale(SLOT_SCALE);
    return item;
}

void GameInventory::addItem(const std::string& itemName_str, int numUses, bool isAnim) {
    placeItem(itemName_str, numUses, isAnim, false);
}

void GameInventory::placeItem(const std::string& itemName_str, int numUses, bool isAnim,
                              bool isRestore) {
    std::shared_ptr<GameEntity> item = getEntityByName(itemName_str);
    const bool isNew = !item;
    if (isNew) item = makeItem(itemName_str);
    if (!item) return;
    // A held item restored from the save keeps its saved uses. A new pick-up starts from its
    // own count: the saved one may be that of an earlier holding, used up in this same batch
    // of commands before its write reached the save.
    if (isNew && !isRestore) item->setNumUses(0);

    const int count = numItems();
    if (isNew) {
        slots_.fitNewItem(count);
    } else {
        slots_.fitItem(entities_sprt_->getChildIndex(item.get()));
    }

    if (isOpened_) {
        rearrangeItems(isAnim);
    } else {
        // A closed bar is laid out at once, because open starts a fade on each item and tweenTo
        // would cancel a move still running.
        rearrangeItems(false);
        open(true);
    }

    item->setState("unselected", true);
    if (isNew) entities_sprt_->addChild(item);

    const int index = entities_sprt_->getChildIndex(item.get());
    // An item already held has just been given a layout tween, which would fight the position and
    // scale set here.
    platform::TweenRunner::main().removeTweensOf(item.get());
    item->setX(slotOf(index).x);
    item->setY(0);
    item->setVisible(true);
    item->setAlpha(isNew ? 0 : 1);
    item->setScale(2 * SLOT_SCALE);
    tweenTo(item, 30, {{"alpha", 1}, {"scaleX", SLOT_SCALE}, {"scaleY", SLOT_SCALE}}, isAnim, 0,
            "Back.easeInOut");

    // Uses add up: an item with 2 uses given 3 more has 5. A new pick-up counts from 0, and a
    // restored item adds 0 to its saved uses.
    item->setNumUses(item->numUses() + numUses);
}

// Any new layout clears the selection. With isStaggered each item starts 2 frames after the one
// before it, so the item at index 3 waits 6 frames.
void GameInventory::rearrangeItems(bool isAnim, bool isStaggered) {
    deselectItem();
    const int count = numItems();
    for (int i = 0; i < count; ++i) {
        const SlotInfo& info = slotOf(i);
        const bool isCenter = slots_.isCenter(i);
        // A closed bar moves its items but keeps them hidden: a scripted shift while the bar
        // is closed would otherwise leave items floating over the scene without the bar.
        const double alpha = !isOpened_ ? 0 : isCenter ? 1 : 0.375;
        tweenTo(itemAt(i), 6,
                {{"x", info.x},
                 {"y", 0},
                 {"scaleX", info.scale * SLOT_SCALE},
                 {"scaleY", info.scale * SLOT_SCALE},
                 {"alpha", alpha}},
                isAnim, isStaggered ? 2 * i : 0);
    }
    slots_.updateEnds(count);
}

// isAnim governs the items only; the background fades either way. The announcement goes out as the
// fades start, not when they end.
void GameInventory::open(bool isAnim) {
    if (isOpened_) return;
    isOpened_ = true;
    if (_touch_quad) _touch_quad->setTouchable(true);
    const int count = numItems();
    for (int i = 0; i < count; ++i)
        tweenTo(itemAt(i), 6, {{"alpha", slotOf(i).scale}}, isAnim, 2 * i);
    tweenTo(_bck_img, 10, {{"alpha", 1}}, true);
    announce(Enums::EVT_INVENTORY_OPENED);
}

void GameInventory::close(bool isAnim) {
    if (!isOpened_) return;
    isOpened_ = false;
    if (_touch_quad) _touch_quad->setTouchable(false);
    deselectItem();
    const int count = numItems();
    // The last item leaves first: with three items the delays are 6, 4 and 2 frames, the reverse
    // of the order in open.
    for (int i = 0; i < count; ++i) tweenTo(itemAt(i), 6, {{"alpha", 0}}, isAnim, 2 * (count - i));
    tweenTo(_bck_img, 10, {{"alpha", 0}}, true, 15);
    announce(Enums::EVT_INVENTORY_CLOSED);
}

void GameInventory::announce(const char* data_str) {
    dispatchEventWith(Enums::EVT_GAME_ENGINE, true, std::string(data_str));
}

void GameInventory::selectItem(const std::shared_ptr<GameEntity>& item) {
    deselectItem();
    if (!item) return;
    // The map item is never selected; choosing it switches the game state instead.
    if (item->name() == MAP_ITEM) {
        GameEngine::instance()->setGameState(MAP_STATE);
        return;
    }
    item->setState("selected", true);
    _selectedItem = item;
    const double scale = slotOf(entities_sprt_->getChildIndex(item.get())).scale * SLOT_SCALE;
    item->setScale(scale);
    // The item starts tilted by 30 degrees and bounces back upright in 15 frames.
    item->setRotation(std::numbers::pi / 6);
    auto turn = platform::Tween::create(item, 15, "Bounce.easeOut");
    turn->animate("rotation", 0);
    platform::TweenRunner::main().add(turn);
}

void GameInventory::deselectItem() {
    if (_selectedItem) {
        // The field is emptied before the state changes, so whatever setState triggers already
        // finds nothing selected.
        std::shared_ptr<GameEntity> item = std::move(_selectedItem);
        _selectedItem.reset();
        item->setState("unselected", true);
    }
    std::weak_ptr<DisplayObject> self = weak_from_this();
    label_.hide([self] {
        if (auto bar = std::dynamic_pointer_cast<GameInventory>(self.lock())) bar->labelHiddenCb();
    });
}

// Looks at the selection as it is when the label has gone, not when hiding began. An item selected
// in the meantime gets the label; with none selected it stays hidden.
void GameInventory::labelHiddenCb() {
    if (!_selectedItem || !label_.isBuilt()) return;
    label_.showOver(*_selectedItem);
}

void GameInventory::selectItemByName(const std::string& itemName_str) {
    if (auto item = getEntityByName(itemName_str)) {
        selectItem(item);
    } else {
        deselectItem();
    }
}

// An index out of range clears the selection, as an unknown name does in selectItemByName.
void GameInventory::selectItemByIndex(int itemIndex) {
    if (itemIndex >= 0 && itemIndex < numItems()) {
        selectItem(itemAt(itemIndex));
    } else {
        deselectItem();
    }
}

void GameInventory::useItem(const std::string& itemName_str) {
    std::shared_ptr<GameEntity> item = getEntityByName(itemName_str);
    if (!item) return;
    item->setNumUses(item->numUses() - 1);
    if (_selectedItem) label_.relabel(*_selectedItem);
    item->setState(item->stateName(), false);
    // With 2 uses the item drops to 1 and stays; with 1 it drops to 0 and is removed. An item
    // added with 0 uses goes to -1 and is removed as well.
    if (item->numUses() <= 0) removeItem(itemName_str);
}

void GameInventory::removeItem(const std::string& itemName_str) {
    std::shared_ptr<GameEntity> item = getEntityByName(itemName_str);
    if (!item) return;
    if (_selectedItem == item) deselectItem();
    item->setState("off", true);
    // The entity may be handed out again after recycleEntity, so no tween may go on moving it. The
    // local pointer keeps it alive once it is off the display.
    platform::TweenRunner::main().removeTweensOf(item.get());
    entities_sprt_->removeChild(item.get());
    GameEngine::instance()->recycleEntity(item);
    _selectedItem.reset();
    // The removal moved every later item down one index, so the layout runs afterwards to close
    // the gap.
    rearrangeItems(true, true);
}

// Whether there is anything to shift to is checked in touchCb, not here; other callers must check
// isPrevEnabled themselves if it matters.
void GameInventory::shiftItemsR() {
    slots_.shift(1);
    rearrangeItems(true);
}

void GameInventory::shiftItemsL() {
    slots_.shift(-1);
    rearrangeItems(true);
}

void GameInventory::setEnabled(bool enabled) {
    GameSceneBase::setEnabled(enabled);
    // Before buildParts there is no strip to listen on, which is why reset enables the bar only
    // after building it.
    if (!_touch_quad) return;
    const platform::EventHandler handler(this, &GameInventory::touchCb);
    if (enabled) {
        _touch_quad->addEventListener(platform::event_type::kTouch, handler);
    } else {
        _touch_quad->removeEventListener(platform::event_type::kTouch, handler);
    }
}

void GameInventory::touchCb(platform::Event& evt) {
    const platform::Touch* touch = static_cast<platform::TouchEvent&>(evt).getTouch(
        _touch_quad.get(), platform::TouchPhase::Ended);
    if (!touch || !isOpened_) return;
    const platform::Point p = touch->getLocation(_touch_quad.get());
    auto engine = GameEngine::instance();

    if (p.x < END_ZONE_W && isPrevEnabled()) {
        engine->playSfx("_ui_inventory_shift");
        shiftItemsR();
        return;
    }
    if (p.x > STRIP_W - END_ZONE_W && isNextEnabled()) {
        engine->playSfx("_ui_inventory_shift");
        shiftItemsL();
        return;
    }
    // Columns count from the end of the left zone. A touch at x 30 with no earlier items to show
    // falls through to here, gives a negative column and is ignored, as is a release above or
    // below the strip.
    const double column = std::floor((p.x - END_ZONE_W) / SLOT_SIZE);
    if (column < 0 || column >= NUM_SLOTS_CENTER || std::floor(p.y / STRIP_H) != 0) return;
    if (column >= numItems()) return;
    // The column is a place on screen; itemAtColumn turns it into the index of the item shown
    // there. Touching the selected item again deselects it.
    const int index = slots_.itemAtColumn(static_cast<int>(column));
    if (_selectedItem && index == entities_sprt_->getChildIndex(_selectedItem.get())) {
        deselectItem();
        return;
    }
    engine->playSfx("_ui_inventory_item_select");
    selectItemByIndex(index);
}

void GameInventory::recycle() {
    auto& tweenRunner = platform::TweenRunner::main();
    if (_bck_img) tweenRunner.removeTweensOf(_bck_img.get());
    label_.stopTweens();
    _selectedItem.reset();
    auto engine = GameEngine::instance();
    // Items are taken from the end until none are left, each freed of its tweens before the engine
    // gets it back. The bar's own parts stay for the next reset.
    while (numItems() > 0) {
        std::shared_ptr<GameEntity> item = itemAt(numItems() - 1);
        tweenRunner.removeTweensOf(item.get());
        entities_sprt_->removeChild(item.get());
        engine->recycleEntity(item);
    }
    slots_.resetOffset();
    GameSceneBase::recycle();
}

void GameInventory::dispose() {
    // Runs first, while the item container and the label are still there to be emptied and
    // stopped.
    recycle();
    if (_touch_quad) {
        _touch_quad->removeEventListener(platform::event_type::kTouch,
                                         platform::EventHandler(this, &GameInventory::touchCb));
    }
    _touch_quad.reset();
    label_.release();
    _row_sprt.reset();
    _bck_img.reset();
    _bck_txtr.reset();
    GameSceneBase::dispose();
}
