/*
 * Supplies the mask and the parser for editors whose text is typed over a fixed format. A text
 * counts as a value only if it parses, reads the same when formatted again and lies within the
 * editor's range.
 */
#include "calvora/tree/TypedDateTimeEditor.h"

#include <QTime>

namespace calvora {

namespace {

bool isFieldLetter(QChar a_character) { return a_character.isLetter(); }

}  // namespace

QString inputMaskOf(QString const& a_format) {
    QString const meta = QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{}");
    QString mask;
    for (QChar const character : a_format) {
        if (isFieldLetter(character)) {
            mask += QLatin1Char('9');
        } else {
            // A backslash makes a separator that is also a mask character stand for itself.
            if (meta.contains(character)) {
                mask += QLatin1Char('\\');
            }
            mask += character;
        }
    }
    // For example, "yyyy-MM-dd hh:mm" gives "9999-99-99 99:99;_", where the part after the
    // semicolon sets the blank character.
    return mask + QStringLiteral(";_");
}

std::optional<QDateTime> typedDateTime(QDateTimeEdit const& a_editor, QString const& a_text) {
    QString const format = a_editor.displayFormat();
    QDateTime value;
    if ((a_editor.displayedSections() & QDateTimeEdit::DateSections_Mask) == 0) {
        QTime const time = QTime::fromString(a_text, format);
        if (!time.isValid()) {
            return std::nullopt;
        }
        // A format without date sections leaves the day open, so the editor's current date
        // completes the value for the range check.
        value = QDateTime(a_editor.date(), time, a_editor.timeSpec());
    } else {
        QDateTime const local = QDateTime::fromString(a_text, format);
        if (!local.isValid()) {
            return std::nullopt;
        }
        // Keeps the typed digits and only changes the time spec they are read in; nothing is
        // converted.
        value = QDateTime(local.date(), local.time(), a_editor.timeSpec());
    }
    // A local time the clock skips is moved by Qt: that is not what was typed.
    if (!value.isValid() || value.toString(format) != a_text) {
        return std::nullopt;
    }
    if (value < a_editor.minimumDateTime() || value > a_editor.maximumDateTime()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace calvora
