#include "calvora/tree/RangeCheckedEditor.h"

#include <cmath>

#include <QDateTime>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QLocale>
#include <QRegularExpression>
#include <QSpinBox>

namespace calvora {

namespace {

// The text without the spin box's prefix and suffix and the blanks around it.
QString bareText(QAbstractSpinBox const& a_editor, QString const& a_prefix, QString const& a_suffix,
                 QString const& a_text) {
    QString text = a_text;
    if (!a_prefix.isEmpty() && text.startsWith(a_prefix)) {
        text.remove(0, a_prefix.size());
    }
    if (!a_suffix.isEmpty() && text.endsWith(a_suffix)) {
        text.chop(a_suffix.size());
    }
    text = text.trimmed();
    QLocale const locale = a_editor.locale();
    if (!(locale.numberOptions() & QLocale::OmitGroupSeparator)) {
        text.remove(locale.groupSeparator());
    }
    return text;
}

// A number as the spin box shows it, or the start of one: a sign, digits and
// at most a_decimals decimals.
bool isNumberSyntax(QAbstractSpinBox const& a_editor, QString const& a_text, int a_decimals) {
    QLocale const locale = a_editor.locale();
    QString pattern = QStringLiteral("^[+-]?[0-9]*");
    if (a_decimals > 0) {
        pattern += QStringLiteral("(") + QRegularExpression::escape(locale.decimalPoint()) +
                   QStringLiteral("[0-9]{0,") + QString::number(a_decimals) + QStringLiteral("})?");
    }
    pattern += QLatin1Char('$');
    QString const text = QString(a_text)
                             .replace(locale.negativeSign(), QLatin1String("-"))
                             .replace(locale.positiveSign(), QLatin1String("+"));
    return QRegularExpression(pattern).match(text).hasMatch();
}

// A bound of a number's range: its text in the editor, or in exponent form
// where that would be hundreds of digits long.
QString boundText(QDoubleSpinBox const& a_editor, double a_bound) {
    if (std::fabs(a_bound) >= 1e15) {
        return QString::number(a_bound, 'g', 17);
    }
    return a_editor.textFromValue(a_bound);
}

QString dateTimeText(QDateTimeEdit const& a_editor, QDateTime const& a_dateTime) {
    return a_dateTime.toTimeSpec(a_editor.timeSpec()).toString(a_editor.displayFormat());
}

}  // namespace

bool isNumberText(QWidget const* a_editor, QString const& a_text) {
    if (auto const* const spinBox = qobject_cast<QDoubleSpinBox const*>(a_editor)) {
        return isNumberSyntax(*spinBox, bareText(*spinBox, spinBox->prefix(), spinBox->suffix(), a_text),
                              spinBox->decimals());
    }
    if (auto const* const spinBox = qobject_cast<QSpinBox const*>(a_editor)) {
        return isNumberSyntax(*spinBox, bareText(*spinBox, spinBox->prefix(), spinBox->suffix(), a_text), 0);
    }
    return false;
}

QString rangeText(QWidget const* a_editor) {
    QString const to = QStringLiteral(" to ");
    if (auto const* const spinBox = qobject_cast<QDoubleSpinBox const*>(a_editor)) {
        return boundText(*spinBox, spinBox->minimum()) + to + boundText(*spinBox, spinBox->maximum());
    }
    if (auto const* const spinBox = qobject_cast<QSpinBox const*>(a_editor)) {
        return QString::number(spinBox->minimum()) + to + QString::number(spinBox->maximum());
    }
    if (auto const* const dateTimeEdit = qobject_cast<QDateTimeEdit const*>(a_editor)) {
        return dateTimeText(*dateTimeEdit, dateTimeEdit->minimumDateTime()) + to +
               dateTimeText(*dateTimeEdit, dateTimeEdit->maximumDateTime());
    }
    return QString();
}

}  // namespace calvora
