#pragma once

#include <utility>

#include <QAbstractSpinBox>
#include <QString>
#include <QValidator>

class QWidget;

namespace calvora {

// The number a spin box's text is, read by the strict number reader of every
// table and command line (base/text/strictNumbers.h) with the editor's kind
// and range: a whole number in a spin box without decimals, a fraction
// (decimal notation, an exponent allowed) otherwise. The whole text is the
// number. Throws base::NumberRefused naming the kind and the range.
double readNumberText(QAbstractSpinBox const& a_editor, QString const& a_text);
// Whether readNumberText takes the text.
bool isNumberTaken(QAbstractSpinBox const& a_editor, QString const& a_text);

// A spin box (Base: QSpinBox or QDoubleSpinBox) that takes what the strict
// number reader takes and keeps every other text as it is typed or pasted,
// where the plain one drops the keys it cannot place (1e9 became 19, 0x10
// 10, 1e-1 11) or that lead out of its range: such a text counts as
// unfinished (Intermediate), so that the code that takes the value can refuse
// it naming the field and its range (MasterModelDelegate). Its value is read
// from the text by the same reader.
template <typename Base>
class RangeCheckedEditor : public Base {
public:
    using Base::Base;
    using Value = decltype(std::declval<Base const&>().value());

    QValidator::State validate(QString& a_text, int& /*a_position*/) const override {
        return isNumberTaken(*this, a_text) ? QValidator::Acceptable : QValidator::Intermediate;
    }

    // The text stays as typed.
    void fixup(QString& /*a_text*/) const override {}

    Value valueFromText(QString const& a_text) const override {
        return isNumberTaken(*this, a_text) ? static_cast<Value>(readNumberText(*this, a_text)) : this->value();
    }
};

}  // namespace calvora
