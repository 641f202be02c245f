#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace game {

// One entry of the product list the purchase SDK returns.
struct Product {
    std::string productId;
    std::string type;
    std::string price; // the price as the store displays it
    double price_amount = 0;
    double price_amount_micros = 0;
    std::string price_currency_code;
    std::string title;
    std::string description;

    // Reads the fields by name; a missing field keeps its default. Nothing when `json` is not an
    // object or a field has the wrong type, with the reason in `error`.
    static std::optional<Product> FromJson(const nlohmann::json& json, std::string* error = nullptr);
};

} // namespace game
