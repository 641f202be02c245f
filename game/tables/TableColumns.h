#pragma once

#include "game/tables/LocalBean.h"

#include <cstdint>
#include <fmt/core.h>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace game {

// The column encodings of a table file.
enum class ColumnType { Int, Float, String, Bool, Long, Date, Double };

std::string_view columnTypeName(ColumnType type);

template <typename M> consteval ColumnType columnTypeOf() {
    if constexpr (std::is_same_v<M, int32_t>) {
        return ColumnType::Int;
    } else if constexpr (std::is_same_v<M, float>) {
        return ColumnType::Float;
    } else if constexpr (std::is_same_v<M, std::string>) {
        return ColumnType::String;
    } else if constexpr (std::is_same_v<M, bool>) {
        return ColumnType::Bool;
    } else if constexpr (std::is_same_v<M, int64_t>) {
        return ColumnType::Long;
    } else if constexpr (std::is_same_v<M, TableDate>) {
        return ColumnType::Date;
    } else if constexpr (std::is_same_v<M, double>) {
        return ColumnType::Double;
    } else {
        static_assert(sizeof(M) == 0, "a table column must be int32_t, float, std::string, bool, int64_t, "
                                      "TableDate or double");
    }
}

// One column of a row class: its name in the sheet and the member that holds it. A row class lists its
// columns, in file order, in `static constexpr auto columns()`; reading, compiling and dumping a table all
// walk that one list.
template <typename Row, typename M> struct Column {
    std::string_view name;
    M Row::*member;
    static constexpr ColumnType type = columnTypeOf<M>();
};

template <typename Row, typename M> constexpr Column<Row, M> column(std::string_view name, M Row::*member) {
    return {name, member};
}

template <typename Row, typename F> constexpr void forEachColumn(F&& f) {
    std::apply([&](const auto&... c) { (f(c), ...); }, Row::columns());
}

template <typename Row> constexpr size_t columnCount() {
    return std::tuple_size_v<decltype(Row::columns())>;
}

// The base of every row class: its table name, a fresh row, and the reading of its columns in order.
template <typename Row> class LocalRow : public LocalBean {
public:
    std::string_view GetFilename() const override { return Row::data_file; }
    std::unique_ptr<LocalBean> createBean() const override { return std::make_unique<Row>(); }

protected:
    bool readImpl() override {
        Row& row = static_cast<Row&>(*this);
        forEachColumn<Row>([&](const auto& c) {
            try {
                readColumn(row.*(c.member));
            } catch (const TableReadError& e) {
                throw TableReadError(fmt::format("column '{}': {}", c.name, e.what()));
            }
        });
        return true;
    }

private:
    void readColumn(int32_t& v) { v = readInt(); }
    void readColumn(float& v) { v = readFloat(); }
    void readColumn(std::string& v) { v = readLocalString(); }
    void readColumn(bool& v) { v = readBool(); }
    void readColumn(int64_t& v) { v = readLong(); }
    void readColumn(TableDate& v) { v = readDate(); }
    void readColumn(double& v) { v = readDouble(); }
};

} // namespace game
