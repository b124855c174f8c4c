#pragma once

#include <exception>
#include <type_traits>
#include <utility>

#include "base/time/Duration.h"

#include "calvora/tree/ValueItem.h"

namespace calvora {

namespace ReferenceObjects {
template <typename ParentRef, typename Value_, typename Getter, typename Setter>
class EncapsulatedReference;
}

namespace detail {

template <typename Reference>
struct IsEncapsulatedReference : std::false_type {};

template <typename ParentRef, typename Value_, typename Getter, typename Setter>
struct IsEncapsulatedReference<ReferenceObjects::EncapsulatedReference<ParentRef, Value_, Getter, Setter>>
    : std::true_type {};

// The type of the value an optional holds, else the type itself.
template <typename Value, typename = void>
struct Stored {
    using type = Value;
};

template <typename Value>
struct Stored<Value, std::enable_if_t<IsOptional<Value>::value>> {
    using type = typename Value::value_type;
};

}  // namespace detail

// A value row the user edits in column 1: the editor opens on the edit-role
// value, and setData writes the converted value in place when it differs from
// the stored one. A bool is edited through its check box only; an optional
// also through its check box, which can only clear it.
template <typename Reference>
class EditableValueItem : public ValueItem<Reference> {
public:
    using Value = typename ValueItem<Reference>::Value;

    template <typename... Arguments>
    explicit EditableValueItem(Arguments&&... a_arguments)
        : ValueItem<Reference>(std::forward<Arguments>(a_arguments)...) {
        // A duration is never negative: edited as seconds, it takes 0 on.
        if constexpr (std::is_same<typename detail::Stored<Value>::type, base::Duration>::value) {
            this->setValueRange(NumberRange::from(0.0));
        }
    }

    QVariant data(int a_row, int a_column, int a_role) const override {
        if (a_column == 1 && a_role == Qt::EditRole) {
            QVariant value = QVariantConversion::toQVariant(this->getReference().get());
            if constexpr (detail::IsOptional<Value>::value) {
                // An empty optional opens its editor on the zero of its type.
                if (!value.isValid()) {
                    value = QVariantConversion::toQVariant(typename Value::value_type{});
                }
            }
            return value;
        }
        return ValueItem<Reference>::data(a_row, a_column, a_role);
    }

    bool setData(int a_column, QVariant const& a_value, int a_role) override {
        if (a_column != 1) {
            return false;
        }
        Value value{};
        if constexpr (detail::IsOptional<Value>::value) {
            if (a_role == Qt::CheckStateRole) {
                // The check box can only remove the value.
                if (a_value.toInt() != 0) {
                    return false;
                }
            } else if (!QVariantConversion::fromQVariant(a_value, value)) {
                return false;
            }
        } else if (!QVariantConversion::fromQVariant(a_value, value)) {
            return false;
        }
        // Reals compare as values: a NaN on either side is a change.
        if (value == static_cast<Value>(this->getReference().get())) {
            return false;
        }
        if constexpr (detail::IsEncapsulatedReference<Reference>::value) {
            // A bound the interval refuses was logged when raised; the interval is unchanged.
            try {
                this->getReference().set(value);
            } catch (std::exception const&) {
                return false;
            }
        } else if constexpr (detail::IsOptional<Value>::value) {
            // Element by element: an empty optional's storage is never copied.
            Value& field = this->getReference().get();
            if (value) {
                field = *value;
            } else {
                field = boost::none;
            }
        } else {
            this->getReference().set(value);
        }
        return true;
    }

    bool isEditable() const override { return !std::is_same_v<Value, bool>; }
};

}  // namespace calvora
