#pragma once

#include <sstream>
#include <string>
#include <type_traits>
#include <utility>

#include <boost/optional/optional.hpp>

#include "calvora/tree/CaptionItem.h"
#include "calvora/tree/QVariantConversion.h"
#include "calvora/tree/ReferenceObjects/ListObjectReference.h"

namespace scheduler {
class ResourceDemand;
}

namespace calvora {

namespace detail {

template <typename T>
struct IsOptional : std::false_type {};

template <typename T>
struct IsOptional<boost::optional<T>> : std::true_type {};

}  // namespace detail

// A read-only row: its caption in column 0 and, in column 1, the field its
// reference reaches, read anew at every call. The value type decides the
// presentation: numbers as themselves, a bool or an optional also as a check
// box, enumerations by their names, a list element of a record type by its
// position, times and texts through QVariantConversion.
template <typename Reference>
class ValueItem : public CaptionItem {
public:
    using Value = std::decay_t<decltype(std::declval<Reference const&>().get())>;

    ValueItem(std::weak_ptr<MasterModelItem> a_parent, std::string a_caption, Reference a_reference)
        : CaptionItem(std::move(a_parent), std::move(a_caption)), m_reference(std::move(a_reference)) {}

    QVariant data(int a_row, int a_column, int a_role) const override {
        if (a_column != 1) {
            return CaptionItem::data(a_row, a_column, a_role);
        }
        if (a_role == Qt::CheckStateRole && isCheckable()) {
            return checkState();
        }
        if (a_role == Qt::DisplayRole) {
            return displayValue();
        }
        return QVariant();
    }

    bool isCheckable() const override { return std::is_same_v<Value, bool> || detail::IsOptional<Value>::value; }
    bool isEnumeration() const override { return std::is_enum_v<Value>; }
    QStringList getEnumerationValues() const override {
        if constexpr (std::is_enum_v<Value>) {
            return detail::getEnumValues<Value>();
        } else {
            return QStringList();
        }
    }
    unsigned getIndexLevel() const override { return Reference::INDEX_LEVEL; }
    void offsetIndex(unsigned a_indexLevel, int a_diff) override { m_reference.offsetIndex(a_indexLevel, a_diff); }
    void remove(unsigned a_indexLevel) override { m_reference.remove(a_indexLevel); }
    // The field reference as the row holds it now (list moves shift its indexes).
    Reference const& getReference() const { return m_reference; }

protected:
    Reference& getReference() { return m_reference; }

private:
    static constexpr bool IS_RECORD_ELEMENT = ReferenceObjects::IsListObjectReference<Reference>::value &&
                                              std::is_class_v<Value> &&
                                              !std::is_same_v<Value, scheduler::ResourceDemand>;

    QVariant checkState() const {
        if constexpr (std::is_same_v<Value, bool>) {
            return static_cast<int>(m_reference.get() ? Qt::Checked : Qt::Unchecked);
        } else if constexpr (detail::IsOptional<Value>::value) {
            return static_cast<int>(m_reference.get() ? Qt::Checked : Qt::Unchecked);
        } else {
            return QVariant();
        }
    }

    QVariant displayValue() const {
        if constexpr (IS_RECORD_ELEMENT) {
            // The element's fields are its children; the cell shows its position.
            return QVariant(m_reference.getIndex());
        } else if constexpr (std::is_enum_v<Value> || std::is_same_v<Value, scheduler::ResourceDemand>) {
            std::ostringstream stream;
            stream << m_reference.get();
            return QString::fromStdString(stream.str());
        } else {
            return QVariantConversion::toQVariant(m_reference.get());
        }
    }

    Reference m_reference;
};

}  // namespace calvora
