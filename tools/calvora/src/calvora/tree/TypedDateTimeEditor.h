#pragma once

#include <optional>

#include <QAbstractSpinBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QString>
#include <QValidator>

namespace calvora {

// The input mask of a fixed display format ("yyyy-MM-dd hh:mm:ss"): a digit
// for every letter, the separators as they are, '_' for a digit not typed yet.
QString inputMaskOf(QString const& a_format);

// What a text in the editor's display format denotes, in the editor's time
// spec: nothing when it is no date or time, or lies outside the editor's range.
std::optional<QDateTime> typedDateTime(QDateTimeEdit const& a_editor, QString const& a_text);

// A date-time or time editor (Base: QDateTimeEdit or QTimeEdit) that stores
// what is typed in its display format as it is typed. The plain editor edits
// section by section and puts a section back whenever the text is not yet a
// valid value: a date typed over the selected year became 1970-06-15, the
// digits typed after Home were dropped. Here every key goes to a masked line
// (digits overwrite, separators are skipped, a paste fills it the same way);
// a text that is no date, or lies outside the range, counts as unfinished
// (Intermediate) and stays as typed, so that the code that takes the value
// can refuse it (MasterModelDelegate). Up and Down still step the section
// under the cursor.
template <typename Base>
class TypedDateTimeEditor : public Base {
public:
    explicit TypedDateTimeEditor(QWidget* a_parent) : Base(a_parent) {
        // The plain editor reacts to the cursor's moves by taking the section it
        // leaves, putting the last value back while the text is unfinished.
        QObject::disconnect(this->lineEdit(), SIGNAL(cursorPositionChanged(int, int)), this,
                            SLOT(_q_editorCursorPositionChanged(int, int)));
    }

    // Shows and takes the values in a_format.
    void setFormat(QString const& a_format) {
        this->setDisplayFormat(a_format);
        this->lineEdit()->setInputMask(inputMaskOf(a_format));
        this->lineEdit()->setText(this->textFromDateTime(this->dateTime()));
    }

    // The value the text denotes, when it is one the field can take.
    std::optional<QDateTime> typedValue() const { return typedDateTime(*this, this->text()); }

    QValidator::State validate(QString& a_text, int& /*a_position*/) const override {
        return typedDateTime(*this, a_text) ? QValidator::Acceptable : QValidator::Intermediate;
    }

    // The text stays as typed.
    void fixup(QString& /*a_text*/) const override {}

protected:
    QDateTime dateTimeFromText(QString const& a_text) const override {
        std::optional<QDateTime> const value = typedDateTime(*this, a_text);
        return value ? *value : this->dateTime();
    }

    void keyPressEvent(QKeyEvent* a_event) override {
        if (a_event->key() == Qt::Key_Tab || a_event->key() == Qt::Key_Backtab) {
            Base::keyPressEvent(a_event);
            return;
        }
        // Past the plain editor's section handling: to the line, or to stepBy.
        this->QAbstractSpinBox::keyPressEvent(a_event);
    }

    void stepBy(int a_steps) override {
        // The plain editor steps the section it took from the cursor last.
        int const position = this->lineEdit()->cursorPosition();
        QMetaObject::invokeMethod(this, "_q_editorCursorPositionChanged", Qt::DirectConnection, Q_ARG(int, position),
                                  Q_ARG(int, position));
        Base::stepBy(a_steps);
    }
};

}  // namespace calvora
