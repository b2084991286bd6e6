#pragma once

#include <memory>
#include <pugixml.hpp>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class DisplayObjectContainer;
class TextureAtlas;
}  // namespace platform

class IUiEventHandler;

// Builds the controls that a component document describes under a parent container, wires
// their events to a handler object by name, and takes them down again. No state.
//
// The document: any root element whose direct `component` children each describe one
// control; `type` names the class (UiComponent, UiButton, UiSlider, UiProgressBar),
// `skinPartNames_vec` its comma-separated skin parts, `event` "type:handlerName", and every
// other attribute that names a writable property of the control is applied in document order,
// typed by the property's current value.
class UiConfigurator {
public:
    using Attributes = std::vector<std::pair<std::string, std::string>>;

    UiConfigurator() = delete;

    // Builds the controls in document order, each above the ones before. A type that names
    // no control or a part the atlas lacks is reported to the error hub and ends the build;
    // the controls built before it stay. An event naming a handler the object lacks, or no
    // handler object, leaves the control unwired.
    static void build(const pugi::xml_node& components_xml,
                      platform::DisplayObjectContainer& parent_cont,
                      IUiEventHandler* eventHandler_obj = nullptr,
                      std::shared_ptr<platform::TextureAtlas> skin_txtr = nullptr);

    // For each named component: the parent's first child of that name is unwired, disposed and
    // removed. Unnamed components and other children stay.
    static void destroy(const pugi::xml_node& components_xml,
                        platform::DisplayObjectContainer& parent_cont,
                        IUiEventHandler* eventHandler_obj = nullptr);

    // Appends a `component` element with the attributes in the given order. Values are stored
    // as attribute values, so any text (quotes, ampersands, angle brackets) stays one value.
    static pugi::xml_node appendComponent(pugi::xml_node components_xml,
                                          const Attributes& attributes);
};
