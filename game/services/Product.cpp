/*
 * Builds a Product from one JSON object, checking each field's type before converting it, so a
 * wrong type becomes an error text and not an exception.
 */
#include "game/services/Product.h"

#include <nlohmann/json.hpp>

namespace game {

namespace {

// Returns false only for a wrong type. A null counts as missing: `out` stays untouched and the
// read succeeds.
template <typename T> bool read(const nlohmann::json& json, const char* name, T& out, std::string* error) {
    const auto it = json.find(name);
    if (it == json.end() || it->is_null()) {
        return true;
    }
    if constexpr (std::is_same_v<T, std::string>) {
        if (!it->is_string()) {
            if (error) {
                *error = std::string("field \"") + name + "\" is not a text";
            }
            return false;
        }
    } else {
        // Whole numbers pass as well, so 5 is read into a double as 5.0.
        if (!it->is_number()) {
            if (error) {
                *error = std::string("field \"") + name + "\" is not a number";
            }
            return false;
        }
    }
    out = it->get<T>();
    return true;
}

} // namespace

std::optional<Product> Product::FromJson(const nlohmann::json& json, std::string* error) {
    if (!json.is_object()) {
        if (error) {
            *error = "a product is not a JSON object";
        }
        return std::nullopt;
    }
    Product p;
    // The chain stops at the first bad field, so `error` names that one and the half-filled
    // product is dropped.
    if (read(json, "productId", p.productId, error) && read(json, "type", p.type, error) &&
        read(json, "price", p.price, error) && read(json, "price_amount", p.price_amount, error) &&
        read(json, "price_amount_micros", p.price_amount_micros, error) &&
        read(json, "price_currency_code", p.price_currency_code, error) &&
        read(json, "title", p.title, error) && read(json, "description", p.description, error)) {
        return p;
    }
    return std::nullopt;
}

} // namespace game
