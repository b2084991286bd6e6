#pragma once

#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/Properties.h"

// Sets properties of an object from texts (XML attributes, command arguments), each converted
// to the kind of the property's current value: text, number, flag, point, rectangle or list
// of texts.
class PropertyText {
public:
    PropertyText() = delete;

    // setProperty for each attribute of the element, in order.
    static void setProperties(platform::PropertyHolder& object_obj, const pugi::xml_node& element,
                              platform::PropertyHolder* ref_obj = nullptr);
    static void setProperties(platform::PropertyHolder& object_obj,
                              const std::vector<std::pair<std::string, std::string>>& attributes,
                              platform::PropertyHolder* ref_obj = nullptr);

    // Sets object_obj's property from a text, typed by the current value of the same property
    // of ref_obj (object_obj itself when none). A name the reference lacks, or an empty text,
    // changes nothing. A plain record as object_obj takes keys it lacks. Throws std::runtime_error
    // when the reference's value is null or of a kind that has no text form.
    static void setProperty(platform::PropertyHolder& object_obj, std::string_view propertyName_str,
                            std::string_view propertyVal_str,
                            platform::PropertyHolder* ref_obj = nullptr);
};
