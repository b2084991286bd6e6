/*
 * Turns component elements into live controls and takes them down again. build finds a factory for
 * the type, adds the new control to the parent, copies the attributes onto it and connects its
 * event last; destroy finds the controls again by name and undoes this. Both read the event
 * attribute through the same helper, so a clean take-down needs the same document and a handler
 * object that answers the same names. Nothing is kept between calls except the constant factory
 * table.
 */
#include "infra/uiStar/UiConfigurator.h"

#include <functional>
#include <map>
#include <stdexcept>
#include <string_view>

#include "common/GameUtils.h"
#include "infra/uiStar/IUiEventHandler.h"
#include "infra/uiStar/UiButton.h"
#include "infra/uiStar/UiComponent.h"
#include "infra/uiStar/UiProgressBar.h"
#include "infra/uiStar/UiSlider.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/runtime/ErrorHub.h"
#include "platform/runtime/NumberText.h"

namespace {

using Factory = std::function<std::shared_ptr<UiComponent>(
    const std::shared_ptr<platform::TextureAtlas>&, const std::vector<std::string>&)>;

// T needs a constructor taking the atlas and the part names. What that constructor throws passes
// through the factory to the catch in build.
template <class T>
Factory factoryOf() {
    return [](const std::shared_ptr<platform::TextureAtlas>& atlas,
              const std::vector<std::string>& parts) { return std::make_shared<T>(atlas, parts); };
}

const std::map<std::string, Factory, std::less<>>& controlClasses() {
    // Built on the first call and shared afterwards, so it does not depend on the order in which
    // other files set up their statics.
    static const std::map<std::string, Factory, std::less<>> classes = {
        {"UiComponent", factoryOf<UiComponent>()},
        {"UiButton", factoryOf<UiButton>()},
        {"UiSlider", factoryOf<UiSlider>()},
        {"UiProgressBar", factoryOf<UiProgressBar>()},
    };
    return classes;
}

// Sets a property from an attribute's text, typed by the property's current value: a Boolean
// is true only for "true", a number goes through the conversion module (empty 0, not a number
// NaN; whole-number setters wrap it to 32 bits), a text is taken as it is.
void applyAttribute(UiComponent& control, std::string_view name, std::string_view text) {
    std::optional<platform::PropertyValue> current = control.getProperty(name);
    // build passes in every attribute, so a name that yields no property value is skipped here and
    // is not an error.
    if (!current) return;
    // The branch follows the type held, not the value: a number that is still NaN is set as a
    // number. A property of any other type keeps its value.
    if (std::holds_alternative<bool>(*current)) {
        control.setProperty(name, text == "true");
    } else if (std::holds_alternative<double>(*current)) {
        control.setProperty(name, platform::number_text::toNumber(text));
    } else if (std::holds_alternative<std::string>(*current)) {
        control.setProperty(name, std::string(text));
    }
}

struct EventWiring {
    std::string type;
    std::string handlerName;
};

// "change:onVolume" gives the type "change" and the handler "onVolume"; "change" alone gives an
// empty handler name, and fields after the second are ignored.
std::optional<EventWiring> eventWiring(const pugi::xml_node& component) {
    const std::string event = component.attribute("event").value();
    if (event.empty()) return std::nullopt;
    std::vector<std::string> fields = GameUtils::split(event, ':');
    if (fields.size() < 2) return EventWiring{fields[0], ""};
    return EventWiring{fields[0], fields[1]};
}

}  // namespace

void UiConfigurator::build(const pugi::xml_node& components_xml,
                           platform::DisplayObjectContainer& parent_cont,
                           IUiEventHandler* eventHandler_obj,
                           std::shared_ptr<platform::TextureAtlas> skin_txtr) {
    for (const pugi::xml_node& component : components_xml.children("component")) {
        const std::string type = component.attribute("type").value();
        std::shared_ptr<UiComponent> control;
        // Only lookup and construction are covered, and the control joins the parent afterwards,
        // so a failed component leaves nothing half built there. An exception from a property
        // setter goes on to the caller.
        try {
            auto found = controlClasses().find(type);
            if (found == controlClasses().end()) {
                throw std::runtime_error("UiConfigurator: no control class '" + type + "'");
            }
            control = found->second(
                skin_txtr, GameUtils::split(component.attribute("skinPartNames_vec").value(), ','));
        } catch (const std::exception& e) {
            platform::ErrorHub::instance().report("UiConfigurator.build", e.what());
            return;
        }
        parent_cont.addChild(control);

        for (const pugi::xml_attribute& attribute : component.attributes()) {
            applyAttribute(*control, attribute.name(), attribute.value());
        }

        // Wired after the attributes, so an event dispatched while they are applied does not reach
        // the handler.
        if (auto wiring = eventWiring(component); wiring && eventHandler_obj) {
            if (auto handler = eventHandler_obj->getUiHandler(wiring->handlerName)) {
                control->addEventListener(wiring->type, *handler);
            }
        }
    }
}

void UiConfigurator::destroy(const pugi::xml_node& components_xml,
                             platform::DisplayObjectContainer& parent_cont,
                             IUiEventHandler* eventHandler_obj) {
    for (const pugi::xml_node& component : components_xml.children("component")) {
        const std::string name = component.attribute("name").value();
        if (name.empty()) continue;
        // The local pointer keeps the control alive until it has left the parent. Two components
        // with the same name take down two children, since the first is gone before the second
        // lookup.
        std::shared_ptr<platform::DisplayObject> control = parent_cont.getChildByName(name);
        if (!control) continue;
        if (auto wiring = eventWiring(component); wiring && eventHandler_obj) {
            // The handler was not stored by build, so it is asked for again and has to match the
            // one that was added.
            if (auto handler = eventHandler_obj->getUiHandler(wiring->handlerName)) {
                control->removeEventListener(wiring->type, *handler);
            }
        }
        control->dispose();
        parent_cont.removeChild(control.get());
    }
}

// The node is a handle passed by value, so the caller's document itself grows. On an empty handle
// pugixml adds nothing and an empty handle comes back.
pugi::xml_node UiConfigurator::appendComponent(pugi::xml_node components_xml,
                                               const Attributes& attributes) {
    pugi::xml_node component = components_xml.append_child("component");
    for (const auto& [name, value] : attributes) {
        component.append_attribute(name.c_str()).set_value(value.c_str());
    }
    return component;
}
