#include "base/archive/ptree.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

#include "base/time/Duration.h"
#include "base/time/PointInTime.h"
#include "base/time/format.h"

namespace base::ptree {

namespace {

using Tree = boost::property_tree::ptree;

void clean(Tree& a_node) {
    a_node.erase("<xmlattr>");
    if (a_node.count("count") > 0 && a_node.count("item_version") > 0) {
        a_node.erase("count");
        a_node.erase("item_version");
    }
    for (auto& child : a_node) {
        clean(child.second);
    }
}

// The stored count, when the whole text is a decimal number of the 32-bit range.
std::optional<std::int32_t> readCount(std::string const& a_text) {
    std::int32_t value = 0;
    char const* const end = a_text.data() + a_text.size();
    auto const result = std::from_chars(a_text.data(), end, value);
    if (a_text.empty() || result.ec != std::errc() || result.ptr != end) {
        return std::nullopt;
    }
    return value;
}

void rewriteTimes(Tree& a_node) {
    if (a_node.size() == 1) {
        auto const& child = *a_node.begin();
        if (child.first == "duration") {
            if (auto const count = readCount(child.second.data())) {
                Tree leaf(format::asISO8601(Duration(*count), "."));
                a_node = std::move(leaf);
                return;
            }
        } else if (child.first == "pointInTime") {
            if (auto const count = readCount(child.second.data())) {
                Tree leaf(format::asISO8601(PointInTime(*count), ":", ".", true));
                a_node = std::move(leaf);
                return;
            }
        }
    }
    for (auto& child : a_node) {
        rewriteTimes(child.second);
    }
}

}  // namespace

Tree trimSerialization(Tree a_tree) {
    Tree root = a_tree.get_child("boost_serialization");
    clean(root);
    return root;
}

Tree prettyPrintTime(Tree a_tree) {
    rewriteTimes(a_tree);
    return a_tree;
}

}  // namespace base::ptree
