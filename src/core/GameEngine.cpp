#include "core/GameEngine.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <random>
#include <utility>

#include "Enums.h"
#include "GameUtils.h"
#include "Main.h"
#include "core/Command.h"
#include "core/GameEntity.h"
#include "core/GameInfoBar.h"
#include "core/GameInventory.h"
#include "core/GameScene.h"
#include "core/ImageAnim.h"
#include "infra/data/GameVars.h"
#include "infra/managers/LocaleManager.h"
#include "infra/managers/SoundManager.h"
#include "interfaces/IGameData.h"
#include "interfaces/InterfaceFactory.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/Texture.h"
#include "platform/display/TextureAtlas.h"
#include "platform/display/TouchEvent.h"
#include "platform/runtime/ErrorHub.h"

namespace {

std::shared_ptr<GameEngine>& singleton() {
    static std::shared_ptr<GameEngine> engine;
    return engine;
}

double finiteOr(double value, double fallback) {
    return std::isfinite(value) ? value : fallback;
}

std::shared_ptr<platform::Texture> uiTexture(const platform::AssetManager* assets,
                                             const char* name) {
    if (!assets) return nullptr;
    auto atlas = assets->getTextureAtlas("ui");
    return atlas ? atlas->getTexture(name) : nullptr;
}

void runGuarded(Command& command) {
    platform::ErrorHub::instance().guard("command " + command.commandName_str(),
                                         [&] { command.execute(); });
}

std::mt19937& shakeRandom() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

}  // namespace

GameEngine::GameEngine(Token) {}

GameEngine::~GameEngine() = default;

std::shared_ptr<GameEngine> GameEngine::instance() {
    std::shared_ptr<GameEngine>& engine = singleton();
    if (!engine) engine = std::make_shared<GameEngine>(Token{});
    return engine;
}

void GameEngine::resetForTests() {
    std::shared_ptr<GameEngine>& engine = singleton();
    if (engine) {
        engine->removeEventListeners();
        engine->removeFromParent();
    }
    engine.reset();
}

void GameEngine::resolveServices() {
    IMainBase* app = Main::instance();
    if (!services_.assetManager && app) services_.assetManager = app->assetManager();
    if (!services_.sfxManager && app) services_.sfxManager = app->sfxManager();
    if (!services_.gameData) services_.gameData = &InterfaceFactory::instance().getGameData();
}

std::string GameEngine::selectedItemName_str() const {
    return _inventory ? _inventory->selectedItemName_str() : std::string();
}

void GameEngine::init() {
    resolveServices();
    _isBusy = false;
    _shakeFrame = 0;
    _shakeAmp = 0;

    // 1. The shared transparent texture.
    _empty_txtr = platform::Texture::fromPixels(32, 32, std::vector<std::uint8_t>(32 * 32 * 4, 0));

    // 2. The game-state tree.
    _gameState_xml = services_.gameData->gameState_xml().document_element();
    _hints_xml = _gameState_xml.child("hints");
    _sceneStates_xml = _gameState_xml.child("scenes");
    _sceneState_xml = pugi::xml_node();

    // 3. Game variables.
    GameVars& vars = GameVars::instance();
    _texturesScale = finiteOr(vars.getNumber(Enums::GAME_VAR_TEXTURES_SCALE), 1);
    _paddingX = finiteOr(vars.getNumber(Enums::GAME_VAR_PADDING_X), 0);
    _paddingY = finiteOr(vars.getNumber(Enums::GAME_VAR_PADDING_Y), 0);

    // 4. Pools.
    _scenesPool.init([] { return std::make_shared<GameScene>(); }, NUM_SCENES);
    _entitiesPool.init([] { return std::make_shared<GameEntity>(); }, NUM_ENTITIES);

    // 5. Scene-file loader and the lists.
    _sceneData_ldr = std::make_unique<platform::AssetManager>(1);
    shownSceneNames_.reset();
    _commands_vec.clear();
    _stateCommands_vec.clear();
    _stateCommandIndex = 0;
    _sequence_vec.clear();

    // 6. Children, bottom to top; every child exists before the inventory is reset.
    _scenes_sprt = std::make_shared<platform::Sprite>();
    addChild(_scenes_sprt);

    auto touchTexture = uiTexture(services_.assetManager, "touch");
    _touch_imgAnim = std::make_shared<ImageAnim>();
    _touch_imgAnim->init(touchTexture ? touchTexture : _empty_txtr);
    _touch_imgAnim->reset(touchTexture ? touchTexture : _empty_txtr, {0, 0, 192, 32}, {32, 32});
    _touch_imgAnim->setName("touch");
    _touch_imgAnim->setTouchable(false);
    _touch_imgAnim->setAlpha(0.5);
    _touch_imgAnim->setScale(2);
    _touch_imgAnim->addAnim("touch", {0, 1, 2, 3, 4, 5}, {2}, {1}, 1);
    _touch_imgAnim->setVisible(false);
    addChild(_touch_imgAnim);

    for (auto& quad : _hit_vec) {
        quad = std::make_shared<platform::Quad>(4, 4, 0xFF0000);
        quad->setVisible(false);
        quad->setTouchable(false);
        addChild(quad);
    }

    _infoBar = std::make_shared<GameInfoBar>();
    if (services_.assetManager) _infoBar->setAssetManager(services_.assetManager);
    _infoBar->setY(_paddingY / 2);
    _infoBar->init(0.75);
    addChild(_infoBar);

    _inventory = std::make_shared<GameInventory>();
    _inventory->init();
    addChild(_inventory);

    auto busyTexture = uiTexture(services_.assetManager, "busy");
    _busy_img = std::make_shared<platform::Image>(busyTexture ? busyTexture : _empty_txtr);
    _busy_img->setVertexPosition(0, {0, 0});
    _busy_img->setVertexPosition(1, {48, 0});
    _busy_img->setVertexPosition(2, {0, 48});
    _busy_img->setVertexPosition(3, {48, 48});
    _busy_img->setPivotX(24);
    _busy_img->setPivotY(24);
    _busy_img->setX(512 - _paddingX / 2 - 24);
    _busy_img->setY(_paddingY / 2 + 24);
    _busy_img->setVisible(false);
    _busy_img->addEventListener(platform::event_type::kTouch,
                                platform::EventHandler(this, &GameEngine::busyTouchCb));
    addChild(_busy_img);

    std::shared_ptr<pugi::xml_document> inventory_xml;
    if (services_.assetManager) inventory_xml = services_.assetManager->getXml("_inventory");
    pugi::xml_node inventoryState =
        _sceneStates_xml.find_child_by_attribute("scene", "name", "_inventory");
    static const pugi::xml_document emptyDocument;
    _inventory->reset(_empty_txtr, "_inventory",
                      inventory_xml ? static_cast<pugi::xml_node>(*inventory_xml)
                                    : static_cast<pugi::xml_node>(emptyDocument),
                      inventoryState, _texturesScale);
    _inventory->setX(256);
    _inventory->setY(384 - _paddingY / 2 - 56);

    // 7. Sound and texts.
    _sfxManager = services_.sfxManager;
    _isInitialised = true;
}

void GameEngine::dispose() {
    if (!_isInitialised) return;
    stop();
    disposeCommands();
    if (_sceneData_ldr) _sceneData_ldr->cancel();
    ++sceneLoadGeneration_;
    shownSceneNames_.reset();

    if (_infoBar) {
        _infoBar->dispose();
        _infoBar->removeFromParent();
        _infoBar.reset();
    }
    if (_inventory) {
        _inventory->dispose();
        _inventory->removeFromParent();
        _inventory.reset();
    }
    if (_busy_img) {
        _busy_img->removeEventListener(platform::event_type::kTouch,
                                       platform::EventHandler(this, &GameEngine::busyTouchCb));
        _busy_img->removeFromParent();
        _busy_img.reset();
    }
    if (_touch_imgAnim) {
        _touch_imgAnim->removeFromParent();
        _touch_imgAnim.reset();
    }
    for (auto& quad : _hit_vec) {
        if (quad) quad->removeFromParent();
        quad.reset();
    }
    removeScene(_currScene);
    removeScene(_lastScene);
    _scenesPool.dispose();
    if (_scenes_sprt) {
        _scenes_sprt->removeFromParent();
        _scenes_sprt.reset();
    }
    _entitiesPool.print();
    _entitiesPool.dispose();
    // Writes still pending are dropped unapplied.
    for (auto& command : _stateCommands_vec) command->dispose();
    _stateCommands_vec.clear();
    _stateCommandIndex = 0;
    saveGameData();

    _sceneData_ldr.reset();
    _scene_xml.reset();
    _gameState_xml = _hints_xml = _sceneStates_xml = _sceneState_xml = pugi::xml_node();
    _sequence_vec.clear();
    _sfxManager = nullptr;
    _empty_txtr.reset();
    _isInitialised = false;
}

void GameEngine::saveGameData() {
    if (!services_.gameData) return;
    services_.gameData->saveGameVars();
    services_.gameData->saveGameState();
}

void GameEngine::activate() {
    if (_currScene) _currScene->activate();
}

void GameEngine::deactivate() {
    if (_currScene) _currScene->deactivate();
}

std::shared_ptr<GameScene> GameEngine::getScene() {
    return _scenesPool.getObjectAs<GameScene>();
}

void GameEngine::recycleScene(const std::shared_ptr<GameScene>& scene) {
    _scenesPool.recycleObject(scene);
}

std::shared_ptr<GameEntity> GameEngine::getEntity() {
    return _entitiesPool.getObjectAs<GameEntity>();
}

void GameEngine::recycleEntity(const std::shared_ptr<GameEntity>& entity) {
    _entitiesPool.recycleObject(entity);
}

void GameEngine::updateHitQuads(const GameEntity&, const platform::Rect& rect) {
    const platform::Point corners[4] = {{rect.x, rect.y},
                                        {rect.x + rect.width, rect.y},
                                        {rect.x, rect.y + rect.height},
                                        {rect.x + rect.width, rect.y + rect.height}};
    for (std::size_t i = 0; i < _hit_vec.size(); ++i) {
        if (!_hit_vec[i]) continue;
        _hit_vec[i]->setX(corners[i].x - 2);
        _hit_vec[i]->setY(corners[i].y - 2);
    }
}

void GameEngine::addCommand(std::unique_ptr<Command> command) {
    if (!command) return;
    _commands_vec.push_back(std::move(command));
    if (!_isBusy) {
        _isBusy = true;
        updateUiEnabled();
        updateTouchEnabled();
    }
}

void GameEngine::addStateCommand(std::unique_ptr<Command> command) {
    if (!command) return;
    command->setIndex(_stateCommandIndex++);
    _stateCommands_vec.push_back(std::move(command));
}

void GameEngine::fireCommands(const std::vector<pugi::xml_node>& commands_xml,
                              const std::shared_ptr<GameEntity>& invoker,
                              const std::shared_ptr<GameEntity>& owner) {
    std::shared_ptr<GameEngine> self = std::static_pointer_cast<GameEngine>(shared_from_this());
    for (const pugi::xml_node& command_xml : commands_xml) {
        pugi::xml_attribute receivers = command_xml.attribute("receiver");
        if (!receivers) continue;
        for (const std::string& receiverName : GameUtils::split(receivers.value(), ',')) {
            std::shared_ptr<IReceiver> receiver;
            if (receiverName == "gameEngine") {
                receiver = self;
            } else if (receiverName == "this") {
                receiver = owner;
            } else {
                receiver = getEntityByName(receiverName);
            }
            auto command = std::make_unique<Command>();
            command->init(command_xml, invoker, receiver);
            addCommand(std::move(command));
        }
    }
}

void GameEngine::play() {
    if (_isPlaying) return;
    _isPlaying = true;
    addEventListener(platform::event_type::kEnterFrame,
                     platform::EventHandler(this, &GameEngine::enterFrameCb));
    if (_currScene) _currScene->setTouchable(true);
}

void GameEngine::stop() {
    if (!_isPlaying) return;
    _isPlaying = false;
    removeEventListener(platform::event_type::kEnterFrame,
                        platform::EventHandler(this, &GameEngine::enterFrameCb));
    if (_touch_imgAnim) _touch_imgAnim->setVisible(false);
    if (_currScene) _currScene->setTouchable(false);
}

void GameEngine::openInventory() {
    if (!_inventory || _inventory->isOpened()) return;
    playSfx("_ui_inventory_open");
    _inventory->open();
}

void GameEngine::closeInventory() {
    if (!_inventory || !_inventory->isOpened()) return;
    playSfx("_ui_inventory_close");
    _inventory->close();
}

void GameEngine::toggleInventory() {
    if (!_inventory) return;
    if (_inventory->isOpened()) {
        closeInventory();
    } else {
        openInventory();
    }
}

std::shared_ptr<GameEntity> GameEngine::getEntityByName(const std::string& name_str) const {
    return _currScene ? _currScene->getEntityByName(name_str) : nullptr;
}

void GameEngine::disposeCommands() {
    std::vector<std::unique_ptr<Command>> commands = std::move(_commands_vec);
    _commands_vec.clear();
    ++queueGeneration_;
    for (auto& command : commands) command->dispose();
}

void GameEngine::playSfx(const std::string& name_str, double volume, double startTime, int loops) {
    if (name_str.empty() || !_sfxManager) return;
    _sfxManager->playSound(name_str, volume, startTime, loops);
}

void GameEngine::stopSfx(const std::string& name_str, double fadeOutSec) {
    if (name_str.empty() || !_sfxManager) return;
    _sfxManager->stopSound(name_str, fadeOutSec);
}

void GameEngine::showMessage(const std::string& key_str, const std::string& avatar_str) {
    if (key_str.empty() || !_infoBar) return;
    _infoBar->showMessage(LocaleManager::instance().getText(key_str), avatar_str);
}

void GameEngine::showTouch(double x, double y) {
    if (!_touch_imgAnim) return;
    std::weak_ptr<DisplayObject> weak = weak_from_this();
    _touch_imgAnim->setAnim("touch", [weak](ImageAnim& marker) {
        if (weak.lock()) marker.setVisible(false);
    });
    _touch_imgAnim->setX(x - 32);
    _touch_imgAnim->setY(y - 32);
    _touch_imgAnim->setVisible(true);
}

void GameEngine::shake(unsigned frames) {
    _shakeAmp = SHAKE_AMP;
    _shakeFrame = frames;
}

int GameEngine::commitStateUpdates() {
    std::vector<std::unique_ptr<Command>> writes = std::move(_stateCommands_vec);
    _stateCommands_vec.clear();
    int n = static_cast<int>(writes.size());
    // Largest delay first, equal delays by largest index; applied from the end of the list.
    std::sort(writes.begin(), writes.end(), [](const auto& a, const auto& b) {
        if (a->delayFrames() != b->delayFrames()) return a->delayFrames() > b->delayFrames();
        return a->index() > b->index();
    });
    while (!writes.empty()) {
        std::unique_ptr<Command> write = std::move(writes.back());
        writes.pop_back();
        runGuarded(*write);
        write->dispose();
    }
    _stateCommandIndex = 0;
    return n;
}

void GameEngine::updateUiEnabled() {
    if (_inventory) _inventory->setEnabled(!_isBusy);
    if (_busy_img) _busy_img->setVisible(_isBusy);
    dispatchEventWith(Enums::EVT_GAME_ENGINE, false,
                      std::string(_isBusy ? Enums::EVT_DISABLE_UI : Enums::EVT_ENABLE_UI));
}

void GameEngine::updateTouchEnabled() {
    if (!_currScene) return;
    bool takesTouches = _isPlaying && !_isBusy;
    _currScene->setTouchable(takesTouches);
    if (auto back = _currScene->getEntityByName("return")) {
        back->setAnim(takesTouches ? "interactive" : "on");
    }
}

void GameEngine::enterFrameCb(platform::Event&) {
    std::shared_ptr<DisplayObject> keep = shared_from_this();

    // 1. The command queue, walked while it grows.
    std::uint64_t generation = queueGeneration_;
    int executed = 0;
    for (std::size_t i = 0; i < _commands_vec.size() && generation == queueGeneration_;) {
        Command& command = *_commands_vec[i];
        command.tick(_frame);
        if (command.delayFrames() > 0) {
            ++i;
            continue;
        }
        if (executed >= MAX_COMMANDS_PER_PASS) break;
        std::unique_ptr<Command> due = std::move(_commands_vec[i]);
        _commands_vec.erase(_commands_vec.begin() + static_cast<std::ptrdiff_t>(i));
        ++executed;
        runGuarded(*due);
        due->dispose();
    }

    // 2. Pending state writes count down.
    for (auto& write : _stateCommands_vec) write->tick(_frame);

    // 3-5. The scene, the inventory and the touch marker.
    if (_currScene) _currScene->tick(_frame);
    if (_inventory) _inventory->tick(_frame);
    if (_touch_imgAnim) _touch_imgAnim->tick();

    // 6. The busy icon turns.
    if (_busy_img && _frame % 8 == 0) {
        _busy_img->setRotation(_busy_img->rotation() + std::numbers::pi / 4);
    }

    // 7. Shake.
    if (_shakeFrame > 0 && _scenes_sprt) {
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        double r1 = unit(shakeRandom());
        double r2 = unit(shakeRandom());
        _scenes_sprt->setX(std::trunc(_shakeAmp * (r1 - 0.5)));
        _scenes_sprt->setY(std::trunc(_shakeAmp * (r2 - 0.5)));
        _shakeAmp *= 0.99;
        --_shakeFrame;
        if (_shakeFrame == 0) {
            _scenes_sprt->setX(0);
            _scenes_sprt->setY(0);
        }
    }

    // 8. Idle switch.
    if (_commands_vec.empty() && _isBusy) {
        _isBusy = false;
        updateUiEnabled();
        updateTouchEnabled();
        if (commitStateUpdates() > 0) saveGameData();
    }

    // 9.
    ++_frame;
}

void GameEngine::fastForward() {
    if (_commands_vec.empty()) return;
    bool anyDue = false;
    while (!anyDue) {
        for (auto& command : _commands_vec) {
            command->tick(_frame);
            if (command->delayFrames() <= 1) anyDue = true;
        }
        for (auto& write : _stateCommands_vec) write->tick(_frame);
    }
}

void GameEngine::busyTouchCb(platform::Event& event) {
    auto* touchEvent = dynamic_cast<platform::TouchEvent*>(&event);
    if (!touchEvent || !_busy_img) return;
    if (touchEvent->getTouch(_busy_img.get(), platform::TouchPhase::Ended)) fastForward();
}
