#include "calvora/tree/MasterModelDelegate.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLocale>
#include <QMetaProperty>
#include <QSpinBox>
#include <QStringList>
#include <QTime>
#include <QTimeEdit>

#include "base/core/AssertionChecker.h"
#include "base/core/Exception.h"
#include "base/core/raise.h"
#include "base/text/NumberRefused.h"
#include "calvora/CalvoraApp.h"
#include "calvora/tree/MasterModelItem.h"
#include "calvora/tree/NumberRange.h"
#include "calvora/tree/RangeCheckedEditor.h"
#include "calvora/tree/TypedDateTimeEditor.h"

namespace calvora {

namespace {

// Editors this delegate makes where the standard ones would cut the value.
char const* const EDITOR_KIND = "calvoraEditorKind";
char const* const UNSIGNED_EDITOR = "unsigned";
char const* const FLOAT_EDITOR = "float";
char const* const DOUBLE_EDITOR = "double";
char const* const INT_EDITOR = "int";
char const* const DATE_TIME_EDITOR = "dateTime";
char const* const TIME_EDITOR = "time";
// The value an editor showed after it was loaded, and its text.
char const* const LOADED_VALUE = "calvoraLoadedValue";
char const* const LOADED_TEXT = "calvoraLoadedText";

int const DECIMALS = 7;

MasterModelItem const* itemOf(QModelIndex const& a_index) {
    return static_cast<MasterModelItem const*>(a_index.internalPointer());
}

bool isEnumeration(QModelIndex const& a_index) {
    MasterModelItem const* const item = itemOf(a_index);
    return item != nullptr && item->isEnumeration();
}

QByteArray kindOf(QWidget const* a_editor) { return a_editor->property(EDITOR_KIND).toByteArray(); }

bool isNumberEditor(QByteArray const& a_kind) {
    return a_kind == UNSIGNED_EDITOR || a_kind == FLOAT_EDITOR || a_kind == DOUBLE_EDITOR || a_kind == INT_EDITOR;
}

bool isDateTimeEditor(QByteArray const& a_kind) { return a_kind == DATE_TIME_EDITOR || a_kind == TIME_EDITOR; }

using WholeEditor = RangeCheckedEditor<QSpinBox>;
using FractionEditor = RangeCheckedEditor<QDoubleSpinBox>;

// The number a number editor's text is, within the field's range; throws
// base::NumberRefused naming the range.
double readNumber(QWidget const* a_editor, QString const& a_text) {
    if (kindOf(a_editor) == INT_EDITOR) {
        return static_cast<WholeEditor const*>(a_editor)->read(a_text);
    }
    return static_cast<FractionEditor const*>(a_editor)->read(a_text);
}

// Whether the user has changed a number editor's text since it was loaded.
bool isEdited(QWidget const* a_editor) {
    if (kindOf(a_editor) == INT_EDITOR) {
        return static_cast<WholeEditor const*>(a_editor)->isEdited();
    }
    return static_cast<FractionEditor const*>(a_editor)->isEdited();
}

bool takesNumber(QWidget const* a_editor, QString const& a_text) {
    if (kindOf(a_editor) == INT_EDITOR) {
        return static_cast<WholeEditor const*>(a_editor)->takes(a_text);
    }
    return static_cast<FractionEditor const*>(a_editor)->takes(a_text);
}

// The value the editor's text says, as the model would receive it; invalid
// for a text the field cannot take. Read from the text, not from what the
// editor held last, which it rounds to the decimals it shows.
QVariant editorValue(QWidget const* a_editor) {
    QByteArray const kind = kindOf(a_editor);
    if (isNumberEditor(kind)) {
        QString const text = static_cast<QAbstractSpinBox const*>(a_editor)->text();
        if (!takesNumber(a_editor, text)) {
            return QVariant();
        }
        double const value = readNumber(a_editor, text);
        if (kind == UNSIGNED_EDITOR) {
            return QVariant::fromValue(static_cast<unsigned>(value));
        }
        if (kind == FLOAT_EDITOR) {
            return QVariant::fromValue(static_cast<float>(value));
        }
        if (kind == INT_EDITOR) {
            return QVariant::fromValue(static_cast<int>(value));
        }
        return QVariant::fromValue(value);
    }
    if (isDateTimeEditor(kind)) {
        auto const& dateTimeEdit = *static_cast<QDateTimeEdit const*>(a_editor);
        std::optional<QDateTime> const typed = typedDateTime(dateTimeEdit, dateTimeEdit.text());
        if (!typed) {
            return QVariant();
        }
        return kind == TIME_EDITOR ? QVariant(typed->time()) : QVariant(*typed);
    }
    if (auto const* const comboBox = qobject_cast<QComboBox const*>(a_editor)) {
        return comboBox->currentIndex();
    }
    QByteArray const name = a_editor->metaObject()->userProperty().name();
    return a_editor->property(name.isEmpty() ? "text" : name.constData());
}

// Why the field cannot take the editor's text, after the field's name:
// "<field>: expected a number from 0 to 1, got '2'"; nothing when it can.
std::optional<QString> refusalOf(QWidget const* a_editor, QString const& a_field) {
    QByteArray const kind = kindOf(a_editor);
    if (isNumberEditor(kind)) {
        try {
            readNumber(a_editor, static_cast<QAbstractSpinBox const*>(a_editor)->text());
        } catch (base::NumberRefused const& refusal) {
            return QString::fromStdString(refusal.at(a_field.toStdString()).what());
        }
        return std::nullopt;
    }
    if (isDateTimeEditor(kind)) {
        auto const& dateTimeEdit = *static_cast<QDateTimeEdit const*>(a_editor);
        if (typedDateTime(dateTimeEdit, dateTimeEdit.text())) {
            return std::nullopt;
        }
        QString const format = dateTimeEdit.displayFormat();
        Qt::TimeSpec const spec = dateTimeEdit.timeSpec();
        return a_field + (kind == TIME_EDITOR ? QStringLiteral(": expected a time of day from ")
                                              : QStringLiteral(": expected a date and time from ")) +
               dateTimeEdit.minimumDateTime().toTimeSpec(spec).toString(format) + QStringLiteral(" to ") +
               dateTimeEdit.maximumDateTime().toTimeSpec(spec).toString(format) + QStringLiteral(", got '") +
               dateTimeEdit.text() + QLatin1Char('\'');
    }
    return std::nullopt;
}

// Number editors show and read numbers as every table writes them: a point
// before the decimals, no group separators, whatever the user's locale.
void prepareNumberEditor(QAbstractSpinBox& a_editor, char const* a_kind) {
    a_editor.setFrame(false);
    QLocale locale = QLocale::c();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    a_editor.setLocale(locale);
    a_editor.setProperty(EDITOR_KIND, a_kind);
}

// The field's own range within its type's.
template <typename Editor>
void setRange(Editor& a_editor, QModelIndex const& a_index, double a_min, double a_max) {
    NumberRange const type = NumberRange::from(a_min, a_max);
    MasterModelItem const* const item = itemOf(a_index);
    a_editor.setNumberRange(item != nullptr && item->getValueRange() ? item->getValueRange()->within(type) : type);
}

// The captions of the cell's row and the rows above it, as
// "RandomRequestGenerator / nmbJobs / max".
QString fieldName(QModelIndex const& a_index) {
    QStringList captions;
    for (QModelIndex row = a_index.siblingAtColumn(0); row.isValid(); row = row.parent()) {
        captions.prepend(row.data(Qt::DisplayRole).toString());
    }
    return captions.join(QStringLiteral(" / "));
}

// The latest point in time a signed 32-bit count of seconds holds.
QDateTime latestPointInTime() {
    return QDateTime::fromSecsSinceEpoch(std::numeric_limits<std::int32_t>::max(), Qt::UTC);
}

}  // namespace

MasterModelDelegate::MasterModelDelegate(QObject* a_parent) : QStyledItemDelegate(a_parent) {}

QString const& MasterModelDelegate::DATE_TIME_DISPLAY_FORMAT() {
    static QString const format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    return format;
}

QString const& MasterModelDelegate::DURATION_DISPLAY_FORMAT() {
    static QString const format = QStringLiteral("HH:mm:ss");
    return format;
}

QWidget* MasterModelDelegate::createEditor(QWidget* a_parent, QStyleOptionViewItem const& a_option,
                                           QModelIndex const& a_index) const {
    if (isEnumeration(a_index)) {
        QStringList const values = itemOf(a_index)->getEnumerationValues();
        auto* const comboBox = new QComboBox(a_parent);
        comboBox->setFrame(false);
        comboBox->setEditable(false);
        comboBox->setMaxVisibleItems(values.size());
        comboBox->addItems(values);
        connect(comboBox, SIGNAL(currentIndexChanged(int)), this, SLOT(valueEdited()));
        return comboBox;
    }
    // The numbers' editors take what the strict number reader takes and keep
    // any other text, which writeBack then refuses naming the range.
    int const type = a_index.data(Qt::EditRole).userType();
    if (type == QMetaType::UInt) {
        auto* const spinBox = new FractionEditor(a_parent);
        prepareNumberEditor(*spinBox, UNSIGNED_EDITOR);
        spinBox->setDecimals(0);
        setRange(*spinBox, a_index, 0.0, static_cast<double>(std::numeric_limits<unsigned>::max()));
        return spinBox;
    }
    if (type == QMetaType::Float || type == QMetaType::Double) {
        auto* const spinBox = new FractionEditor(a_parent);
        prepareNumberEditor(*spinBox, type == QMetaType::Float ? FLOAT_EDITOR : DOUBLE_EDITOR);
        spinBox->setDecimals(DECIMALS);
        double const largest = type == QMetaType::Float ? static_cast<double>(FLT_MAX) : DBL_MAX;
        setRange(*spinBox, a_index, -largest, largest);
        return spinBox;
    }
    if (type == QMetaType::Int) {
        auto* const spinBox = new WholeEditor(a_parent);
        prepareNumberEditor(*spinBox, INT_EDITOR);
        setRange(*spinBox, a_index, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        return spinBox;
    }
    // Dates and times are taken as typed in their display format.
    if (type == QMetaType::QDateTime) {
        auto* const dateTimeEdit = new TypedDateTimeEditor<QDateTimeEdit>(a_parent);
        dateTimeEdit->setFrame(false);
        dateTimeEdit->setMinimumDateTime(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
        dateTimeEdit->setMaximumDateTime(latestPointInTime());
        dateTimeEdit->setFormat(DATE_TIME_DISPLAY_FORMAT());
        dateTimeEdit->setCalendarPopup(true);
        dateTimeEdit->setProperty(EDITOR_KIND, DATE_TIME_EDITOR);
        return dateTimeEdit;
    }
    if (type == QMetaType::QTime) {
        auto* const timeEdit = new TypedDateTimeEditor<QTimeEdit>(a_parent);
        timeEdit->setFrame(false);
        timeEdit->setFormat(DURATION_DISPLAY_FORMAT());
        timeEdit->setProperty(EDITOR_KIND, TIME_EDITOR);
        return timeEdit;
    }
    return QStyledItemDelegate::createEditor(a_parent, a_option, a_index);
}

void MasterModelDelegate::setEditorData(QWidget* a_editor, QModelIndex const& a_index) const {
    if (isEnumeration(a_index)) {
        auto* const comboBox = qobject_cast<QComboBox*>(a_editor);
        BASE_ASSERT(comboBox != NULL);
        if (comboBox == nullptr) {
            return;
        }
        // Loading is no choice of the user: nothing is committed.
        QSignalBlocker const blocker(comboBox);
        comboBox->setCurrentIndex(a_index.data(Qt::EditRole).toInt());
    } else if (kindOf(a_editor) == UNSIGNED_EDITOR) {
        static_cast<FractionEditor*>(a_editor)->load(a_index.data(Qt::EditRole).toUInt());
    } else if (kindOf(a_editor) == FLOAT_EDITOR) {
        static_cast<FractionEditor*>(a_editor)->load(a_index.data(Qt::EditRole).toFloat());
    } else if (kindOf(a_editor) == DOUBLE_EDITOR) {
        static_cast<FractionEditor*>(a_editor)->load(a_index.data(Qt::EditRole).toDouble());
    } else if (kindOf(a_editor) == INT_EDITOR) {
        static_cast<WholeEditor*>(a_editor)->load(a_index.data(Qt::EditRole).toInt());
    } else {
        QStyledItemDelegate::setEditorData(a_editor, a_index);
    }
    a_editor->setProperty(LOADED_VALUE, editorValue(a_editor));
    if (isNumberEditor(kindOf(a_editor)) || isDateTimeEditor(kindOf(a_editor))) {
        a_editor->setProperty(LOADED_TEXT, static_cast<QAbstractSpinBox*>(a_editor)->text());
    }
}

void MasterModelDelegate::setModelData(QWidget* a_editor, QAbstractItemModel* a_model,
                                       QModelIndex const& a_index) const {
    // Qt calls this: what the write raises is shown here.
    CalvoraApp::guard([&]() { writeBack(a_editor, a_model, a_index); });
}

void MasterModelDelegate::writeBack(QWidget* a_editor, QAbstractItemModel* a_model, QModelIndex const& a_index) const {
    // The text it was loaded with, also that of a value the field holds
    // outside its range, and nothing typed (a number typed as it was shown is
    // checked as typed).
    QVariant const loadedText = a_editor->property(LOADED_TEXT);
    bool const unchanged = loadedText.isValid() &&
                           static_cast<QAbstractSpinBox const*>(a_editor)->text() == loadedText.toString() &&
                           !(isNumberEditor(kindOf(a_editor)) && isEdited(a_editor));
    // A text the field cannot take (no number, out of its range, no date)
    // would silently become the editor's last value: it is refused instead.
    std::optional<QString> const refusal = unchanged ? std::nullopt : refusalOf(a_editor, fieldName(a_index));
    if (refusal) {
        // As the view shows it.
        QLocale locale = a_editor->locale();
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        QString const kept = displayText(a_index.data(Qt::DisplayRole), locale);
        QString const text = *refusal + QStringLiteral("; it stays ") + kept + QLatin1Char('.');
        base::raise<base::Exception>(text.toStdString());
    }
    QVariant const value = editorValue(a_editor);
    if (isEnumeration(a_index)) {
        auto* const comboBox = qobject_cast<QComboBox*>(a_editor);
        BASE_ASSERT(comboBox != NULL);
        if (comboBox == nullptr) {
            return;
        }
    }
    if (unchanged || value == a_editor->property(LOADED_VALUE)) {
        // Confirmed unchanged: the value the editor opened on is stored. It is
        // taken from the model, not from the editor, which shows it rounded to
        // what it can display. An empty optional opened on zero stores zero.
        a_model->setData(a_index, a_index.data(Qt::EditRole), Qt::EditRole);
    } else if (isEnumeration(a_index) || !kindOf(a_editor).isEmpty()) {
        a_model->setData(a_index, value, Qt::EditRole);
    } else {
        QStyledItemDelegate::setModelData(a_editor, a_model, a_index);
    }
    a_editor->setProperty(LOADED_VALUE, value);
}

QString MasterModelDelegate::displayText(QVariant const& a_value, QLocale const& a_locale) const {
    if (a_value.userType() == QMetaType::QDateTime) {
        return a_value.toDateTime().toString(DATE_TIME_DISPLAY_FORMAT());
    }
    if (a_value.userType() == QMetaType::QTime) {
        return a_value.toTime().toString(DURATION_DISPLAY_FORMAT());
    }
    return QStyledItemDelegate::displayText(a_value, a_locale);
}

void MasterModelDelegate::updateEditorGeometry(QWidget* a_editor, QStyleOptionViewItem const& a_option,
                                               QModelIndex const& a_index) const {
    QStyledItemDelegate::updateEditorGeometry(a_editor, a_option, a_index);
    QRect geometry = a_editor->geometry();
    int const wanted = a_editor->sizeHint().width();
    if (geometry.width() >= wanted) {
        return;
    }
    geometry.setWidth(wanted);
    // Kept inside the view where it fits, reaching left over the caption.
    if (QWidget const* const viewport = a_editor->parentWidget()) {
        int const overhang = geometry.right() - (viewport->width() - 1);
        if (overhang > 0) {
            geometry.translate(-std::min(overhang, geometry.left()), 0);
        }
    }
    a_editor->setGeometry(geometry);
}

bool MasterModelDelegate::eventFilter(QObject* a_object, QEvent* a_event) {
    if (a_event->type() == QEvent::KeyPress) {
        int const key = static_cast<QKeyEvent*>(a_event)->key();
        auto* const spinBox = qobject_cast<QAbstractSpinBox*>(a_object);
        if (spinBox != nullptr && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            // The text taken as it is, before the spin box would put its last
            // value back or round what it shows.
            emit commitData(spinBox);
            emit closeEditor(spinBox, QAbstractItemDelegate::SubmitModelCache);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(a_object, a_event);
}

void MasterModelDelegate::valueEdited() {
    emit commitData(qobject_cast<QWidget*>(sender()));
}

}  // namespace calvora
