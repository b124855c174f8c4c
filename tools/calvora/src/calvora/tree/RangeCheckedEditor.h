#pragma once

#include <QString>
#include <QValidator>

class QWidget;

namespace calvora {

// Whether the text is a number being typed into the spin box (a sign, digits,
// as many decimals as it shows), in range or not.
bool isNumberText(QWidget const* a_editor, QString const& a_text);
// The range of a spin box or date-time editor as "<minimum> to <maximum>", in
// its own text form.
QString rangeText(QWidget const* a_editor);

// A spin box (Base) that keeps a number typed or pasted outside its range as
// it is, where the plain one drops the keys that lead out of it (99999999999
// in a field up to 4294967295 would silently become 999999999, -3 in one from
// 0 on 3): such a text counts as unfinished (Intermediate), so that the code
// that takes the value can refuse it naming the range (MasterModelDelegate).
template <typename Base>
class RangeCheckedEditor : public Base {
public:
    using Base::Base;

    QValidator::State validate(QString& a_text, int& a_position) const override {
        QValidator::State const state = Base::validate(a_text, a_position);
        if (state == QValidator::Invalid && isNumberText(this, a_text)) {
            return QValidator::Intermediate;
        }
        return state;
    }
};

}  // namespace calvora
