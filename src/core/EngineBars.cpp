/*
 * Creates, places and tears down the message bar and the inventory bar, and passes item actions on
 * to the inventory. Both bars exist from addTo until remove; outside that span the actions do
 * nothing and the queries return an empty result. resetInventory is the exception: it uses the
 * inventory without a null test, so it must come after addTo. Whether the inventory is open is
 * asked of the bar itself, so no second flag can drift from it.
 */
#include "core/EngineBars.h"

#include "core/GameEntity.h"
#include "core/GameInfoBar.h"
#include "core/GameInventory.h"
#include "core/GameStateWriter.h"
#include "infra/managers/SoundManager.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NumberText.h"

EngineBars::~EngineBars() = default;

void EngineBars::addTo(platform::DisplayObjectContainer& parent, platform::AssetManager* assets,
                       double paddingY) {
    // The bars are held here as well as by the parent, so that remove can still dispose them and
    // take them out of the display tree.
    _infoBar = std::make_shared<GameInfoBar>();
    if (assets) _infoBar->setAssetManager(assets);
    // Half the padding moves the bar down from the top edge: a paddingY of 40 puts it at y 20.
    _infoBar->setY(paddingY / 2);
    _infoBar->init(0.75);
    parent.addChild(_infoBar);

    _inventory = std::make_shared<GameInventory>();
    _inventory->init();
    parent.addChild(_inventory);
}

void EngineBars::resetInventory(const std::shared_ptr<platform::Texture>& empty_txtr,
                                const platform::AssetManager* assets,
                                const pugi::xml_node& sceneStates_xml, double texturesScale,
                                double paddingY) {
    // Held until the function ends, because the node passed to reset is just a handle into this
    // document.
    std::shared_ptr<pugi::xml_document> inventory_xml;
    if (assets) inventory_xml = assets->getXml("_inventory");
    pugi::xml_node inventoryState =
        GameStateWriter::findScene(sceneStates_xml, GameStateWriter::INVENTORY_SCENE_NAME);
    // Stands in when there are no assets or no "_inventory" file, so that reset gets a node
    // without children; static, so the handle outlives the call.
    static const pugi::xml_document emptyDocument;
    _inventory->reset(empty_txtr, GameStateWriter::INVENTORY_SCENE_NAME,
                      inventory_xml ? static_cast<pugi::xml_node>(*inventory_xml)
                                    : static_cast<pugi::xml_node>(emptyDocument),
                      inventoryState, texturesScale);
    _inventory->setX(256);
    // With a paddingY of 40 the bar lies at 384 - 20 - 56 = 308.
    _inventory->setY(384 - paddingY / 2 - 56);
}

void EngineBars::remove() {
    if (_infoBar) {
        // Each bar is disposed before it leaves its parent, and its pointer is cleared last, so a
        // second call finds nothing to do.
        _infoBar->dispose();
        _infoBar->removeFromParent();
        _infoBar.reset();
    }
    if (_inventory) {
        _inventory->dispose();
        _inventory->removeFromParent();
        _inventory.reset();
    }
}

void EngineBars::openInventory(SoundManager* sfx) {
    // An open bar returns before the sound, so repeated requests stay silent.
    if (!_inventory || _inventory->isOpened()) return;
    if (sfx) sfx->playSound("_ui_inventory_open", 1, 0, 0);
    _inventory->open();
}

void EngineBars::closeInventory(SoundManager* sfx) {
    if (!_inventory || !_inventory->isOpened()) return;
    if (sfx) sfx->playSound("_ui_inventory_close", 1, 0, 0);
    _inventory->close();
}

void EngineBars::toggleInventory(SoundManager* sfx) {
    if (!_inventory) return;
    if (_inventory->isOpened()) {
        closeInventory(sfx);
    } else {
        openInventory(sfx);
    }
}

std::string EngineBars::selectedItemName_str() const {
    return _inventory ? _inventory->selectedItemName_str() : std::string();
}

std::optional<int> EngineBars::heldUses(const std::string& itemName_str) const {
    // Keeps "not held" apart from "held with no uses left": the first gives nullopt, the second 0.
    auto item = _inventory ? _inventory->getEntityByName(itemName_str) : nullptr;
    if (!item) return std::nullopt;
    return platform::number_text::toInt32(item->numUses());
}

void EngineBars::showMessage(const std::string& text_str, const std::string& avatar_str) {
    if (_infoBar) _infoBar->showMessage(text_str, avatar_str);
}

void EngineBars::clearForLoad() {
    if (_inventory) _inventory->deselectItem();
    if (_infoBar) _infoBar->clearMessage();
}

// The picked object's name goes to the log alone; the inventory receives the item's name and its
// uses.
void EngineBars::pickUpItem(const std::string& pickedName_str, const std::string& itemName_str,
                            int numUses) {
    platform::logLine("pickUpItem: " + pickedName_str + " gives " + itemName_str);
    if (_inventory) _inventory->addItem(itemName_str, numUses);
}

void EngineBars::useItem(const std::string& itemName_str) {
    if (_inventory && !itemName_str.empty()) _inventory->useItem(itemName_str);
}

void EngineBars::switchItem(const std::string& fromItem_str, const std::string& toItem_str,
                            int numUses) {
    platform::logLine("switchItem: " + fromItem_str + " to " + toItem_str);
    if (_inventory) _inventory->addItem(toItem_str, numUses);
}

void EngineBars::selectItem(const std::string& itemName_str) {
    if (_inventory) _inventory->selectItemByName(itemName_str);
}

void EngineBars::deselectItem() {
    if (_inventory) _inventory->deselectItem();
}

void EngineBars::shiftItemsR() {
    if (_inventory) _inventory->shiftItemsR();
}

void EngineBars::shiftItemsL() {
    if (_inventory) _inventory->shiftItemsL();
}
