#pragma once
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Lets the JSON reader and writer handle bare arrays by wrapping them in {"Items": [...]}.
// T is any type nlohmann-json converts (to_json/from_json).
class JsonHelper {
  public:
    template <class T>
    struct Wrapper {
        std::vector<T> Items;

        friend void to_json(nlohmann::json& j, const Wrapper& w) { j = nlohmann::json{{"Items", w.Items}}; }
        // A missing or null "Items" reads as no items.
        friend void from_json(const nlohmann::json& j, Wrapper& w) {
            if (!j.is_object()) throw std::invalid_argument("JsonHelper: the text is not an object");
            auto it = j.find("Items");
            if (it == j.end() || it->is_null()) {
                w.Items.clear();
                return;
            }
            if (!it->is_array()) throw std::invalid_argument("JsonHelper: \"Items\" is not an array");
            w.Items = it->template get<std::vector<T>>();
        }
    };

    // std::invalid_argument on malformed text or items of the wrong shape.
    template <class T>
    static std::vector<T> FromJson(std::string_view json) {
        try {
            return nlohmann::json::parse(json).get<Wrapper<T>>().Items;
        } catch (const nlohmann::json::exception& e) {
            throw std::invalid_argument(std::string("JsonHelper: ") + e.what());
        }
    }

    template <class T>
    static std::string ToJson(const std::vector<T>& array, bool prettyPrint = false) {
        nlohmann::json j = Wrapper<T>{array};
        return prettyPrint ? j.dump(4) : j.dump();
    }
};
