#pragma once

#include <stdexcept>
#include <type_traits>
#include <utility>

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QShowEvent>
#include <QString>
#include <QValidator>
#include <QWidget>

#include "calvora/tree/NumberRange.h"

namespace calvora {

// A spin box (Base: QSpinBox or QDoubleSpinBox) that takes what the strict
// number reader of every table and command line takes (base/text/
// strictNumbers.h) within the field's own range (setNumberRange): a whole
// number in a spin box without decimals, a fraction (decimal notation, an
// exponent allowed) otherwise; the whole text is the number. Every other
// text stays as it is typed or pasted, where the plain spin box drops the
// keys it cannot place (1e9 became 19, 0x10 10, 1e-1 11) or that lead out of
// its range: such a text counts as unfinished (Intermediate), so that the
// code that takes the value can refuse it naming the field and its range
// (MasterModelDelegate). Its value is read from the text by the same reader.
template <typename Base>
class RangeCheckedEditor : public Base {
public:
    using Value = decltype(std::declval<Base const&>().value());

    explicit RangeCheckedEditor(QWidget* a_parent = nullptr) : Base(a_parent) {
        QObject::connect(this->lineEdit(), &QLineEdit::textEdited, this, [this] { m_edited = true; });
    }

    // The numbers the field takes, within those of its type; the spin box
    // steps within its ends.
    void setNumberRange(NumberRange const& a_range) {
        m_range = a_range;
        this->setRange(static_cast<Value>(a_range.min), static_cast<Value>(a_range.max));
    }
    NumberRange const& getNumberRange() const { return m_range; }

    bool isWhole() const {
        if constexpr (std::is_same_v<Value, int>) {
            return true;
        } else {
            return this->decimals() == 0;
        }
    }

    // The number the text is; throws base::NumberRefused naming the kind and
    // the range.
    double read(QString const& a_text) const { return m_range.read(a_text.toStdString(), isWhole()); }
    // Whether read takes the text.
    bool takes(QString const& a_text) const {
        try {
            read(a_text);
            return true;
        } catch (std::invalid_argument const&) {
            return false;
        }
    }

    // Shows the value the field holds, also one outside the range, which
    // the spin box would show cut to it.
    void load(Value a_value) {
        this->setValue(a_value);
        bool const outside = a_value < this->minimum() || a_value > this->maximum();
        m_heldText = outside ? this->textFromValue(a_value) : QString();
        if (outside) {
            this->lineEdit()->setText(m_heldText);
        }
        m_edited = false;
    }
    // Whether the user has typed, deleted or pasted since the value was loaded.
    bool isEdited() const { return m_edited; }

    QValidator::State validate(QString& a_text, int& /*a_position*/) const override {
        return takes(a_text) ? QValidator::Acceptable : QValidator::Intermediate;
    }

    // The text stays as typed.
    void fixup(QString& /*a_text*/) const override {}

    Value valueFromText(QString const& a_text) const override {
        return takes(a_text) ? static_cast<Value>(read(a_text)) : this->value();
    }

protected:
    // A spin box shows its value again as it is shown, cut to the range.
    void showEvent(QShowEvent* a_event) override {
        Base::showEvent(a_event);
        if (!m_heldText.isNull() && !m_edited) {
            this->lineEdit()->setText(m_heldText);
        }
    }

private:
    NumberRange m_range;
    QString m_heldText;  // of a value held outside the range
    bool m_edited = false;
};

}  // namespace calvora
