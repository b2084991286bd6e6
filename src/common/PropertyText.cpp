/*
 * Writes texts into typed properties. Both setProperties overloads pass their pairs one by one to
 * setProperty, which looks up the kind of the current value, converts the text and stores the
 * result. Pairs take effect in order, so when one throws, those before it stay set.
 */
#include "common/PropertyText.h"

#include <limits>
#include <stdexcept>

#include "common/GameUtils.h"
#include "platform/runtime/NumberText.h"

namespace nt = platform::number_text;

void PropertyText::setProperties(platform::PropertyHolder& object_obj,
                                 const pugi::xml_node& element, platform::PropertyHolder* ref_obj) {
    for (const pugi::xml_attribute& attribute : element.attributes()) {
        setProperty(object_obj, attribute.name(), attribute.value(), ref_obj);
    }
}

void PropertyText::setProperties(platform::PropertyHolder& object_obj,
                                 const std::vector<std::pair<std::string, std::string>>& attributes,
                                 platform::PropertyHolder* ref_obj) {
    for (const auto& [name, value] : attributes) setProperty(object_obj, name, value, ref_obj);
}

namespace {
// A missing field becomes NaN, not 0: the text "5" for a point gives x = 5 and y = NaN. Fields
// beyond those asked for are ignored.
double fieldNumber(const std::vector<std::string>& fields, std::size_t index) {
    return index < fields.size() ? nt::toNumber(fields[index])
                                 : std::numeric_limits<double>::quiet_NaN();
}
}  // namespace

void PropertyText::setProperty(platform::PropertyHolder& object_obj,
                               std::string_view propertyName_str, std::string_view propertyVal_str,
                               platform::PropertyHolder* ref_obj) {
    // The reference supplies only the kind. Its value is neither copied nor changed, unless it is
    // the target itself.
    platform::PropertyHolder& ref = ref_obj ? *ref_obj : object_obj;
    std::optional<platform::PropertyValue> current = ref.getProperty(propertyName_str);
    if (!current || propertyVal_str.empty()) return;

    platform::PropertyValue next;
    if (std::holds_alternative<std::string>(*current)) {
        next = std::string(propertyVal_str);
    } else if (std::holds_alternative<double>(*current)) {
        next = nt::toNumber(propertyVal_str);
    } else if (std::holds_alternative<bool>(*current)) {
        // Only the exact text "true" sets the flag; "True" and "1" clear it.
        next = propertyVal_str == "true";
    } else if (std::holds_alternative<platform::Point>(*current)) {
        auto fields = GameUtils::split(propertyVal_str, ',');
        next = platform::Point{fieldNumber(fields, 0), fieldNumber(fields, 1)};
    } else if (std::holds_alternative<platform::Rect>(*current)) {
        auto fields = GameUtils::split(propertyVal_str, ',');
        next = platform::Rect{fieldNumber(fields, 0), fieldNumber(fields, 1),
                              fieldNumber(fields, 2), fieldNumber(fields, 3)};
    } else if (std::holds_alternative<std::vector<std::string>>(*current)) {
        next = GameUtils::split(propertyVal_str, ',');
    } else if (std::holds_alternative<platform::TypedList>(*current)) {
        // A typed list is left as it is, without an error, unlike the kinds that reach the throw
        // below.
        return;
    } else {
        throw std::runtime_error(" can't set null property '" + std::string(propertyName_str) +
                                 "' for " + object_obj.objectText());
    }
    // next is passed without a move because the record branch still needs it when the holder
    // refuses the name. For any other holder a refusal drops the value silently.
    if (!object_obj.setProperty(propertyName_str, next)) {
        // A plain record takes the keys its reference names (a fresh record of arguments).
        if (auto* record = dynamic_cast<platform::PropertyRecord*>(&object_obj)) {
            record->put(std::string(propertyName_str), std::move(next));
        }
    }
}
