/*
 * Turns the text of a spin box into a number through the strict readers, with the widget's own
 * minimum and maximum as limits. The widget's type and its decimals pick the reader, and a refusal
 * travels as base::NumberRefused, which isNumberTaken turns into a yes or no.
 */
#include "calvora/tree/RangeCheckedEditor.h"

#include <cstdint>
#include <string>

#include <QDoubleSpinBox>
#include <QSpinBox>

#include "base/text/NumberRefused.h"
#include "base/text/strictNumbers.h"

namespace calvora {

double readNumberText(QAbstractSpinBox const& a_editor, QString const& a_text) {
    std::string const text = a_text.toStdString();
    if (auto const* const spinBox = qobject_cast<QSpinBox const*>(&a_editor)) {
        return static_cast<double>(base::numbers::readWhole(text, spinBox->minimum(), spinBox->maximum()));
    }
    // The cast gives null for any other kind of spin box, which is then refused like a bad text.
    auto const* const spinBox = qobject_cast<QDoubleSpinBox const*>(&a_editor);
    if (spinBox == nullptr) {
        throw base::NumberRefused("a number", text);
    }
    if (spinBox->decimals() > 0) {
        return base::numbers::readFraction(text, spinBox->minimum(), spinBox->maximum());
    }
    // Whole numbers held in a double spin box: the unsigned counts.
    if (spinBox->minimum() >= 0.0) {
        // Converting a negative double to an unsigned type is undefined, so a range such as -5 to
        // 5 takes the signed reader below.
        auto const min = static_cast<std::uint64_t>(spinBox->minimum());
        auto const max = static_cast<std::uint64_t>(spinBox->maximum());
        return static_cast<double>(base::numbers::readWholeUnsigned(text, min, max));
    }
    return static_cast<double>(base::numbers::readWhole(text, static_cast<std::int64_t>(spinBox->minimum()),
                                                        static_cast<std::int64_t>(spinBox->maximum())));
}

// Only a refusal means false; other exceptions pass through.
bool isNumberTaken(QAbstractSpinBox const& a_editor, QString const& a_text) {
    try {
        readNumberText(a_editor, a_text);
        return true;
    } catch (base::NumberRefused const&) {
        return false;
    }
}

}  // namespace calvora
