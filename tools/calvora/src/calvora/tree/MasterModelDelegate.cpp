#include "calvora/tree/MasterModelDelegate.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>

#include <QComboBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QMetaProperty>
#include <QSpinBox>
#include <QStringList>
#include <QTime>
#include <QTimeEdit>

#include "base/core/AssertionChecker.h"
#include "base/core/Exception.h"
#include "base/core/raise.h"
#include "calvora/CalvoraApp.h"
#include "calvora/tree/MasterModelItem.h"
#include "calvora/tree/RangeCheckedEditor.h"
#include "calvora/tree/TypedDateTimeEditor.h"

namespace calvora {

namespace {

// Editors this delegate makes where the standard ones would cut the value.
char const* const EDITOR_KIND = "calvoraEditorKind";
char const* const UNSIGNED_EDITOR = "unsigned";
char const* const FLOAT_EDITOR = "float";
char const* const DATE_TIME_EDITOR = "dateTime";
char const* const TIME_EDITOR = "time";
// The value an editor showed after it was loaded.
char const* const LOADED_VALUE = "calvoraLoadedValue";

int const DECIMALS = 7;

MasterModelItem const* itemOf(QModelIndex const& a_index) {
    return static_cast<MasterModelItem const*>(a_index.internalPointer());
}

bool isEnumeration(QModelIndex const& a_index) {
    MasterModelItem const* const item = itemOf(a_index);
    return item != nullptr && item->isEnumeration();
}

QByteArray kindOf(QWidget const* a_editor) { return a_editor->property(EDITOR_KIND).toByteArray(); }

// The value the editor holds now, as the model would receive it.
QVariant editorValue(QWidget const* a_editor) {
    QByteArray const kind = kindOf(a_editor);
    if (kind == UNSIGNED_EDITOR) {
        double const value = static_cast<QDoubleSpinBox const*>(a_editor)->value();
        return QVariant::fromValue(static_cast<unsigned>(std::llround(value)));
    }
    if (kind == FLOAT_EDITOR) {
        return QVariant::fromValue(static_cast<float>(static_cast<QDoubleSpinBox const*>(a_editor)->value()));
    }
    // What the text says, not what the editor held last.
    if (kind == DATE_TIME_EDITOR || kind == TIME_EDITOR) {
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
    // The numbers' editors keep a value typed outside their range, which
    // writeBack then refuses naming the range.
    int const type = a_index.data(Qt::EditRole).userType();
    if (type == QMetaType::UInt) {
        auto* const spinBox = new RangeCheckedEditor<QDoubleSpinBox>(a_parent);
        spinBox->setFrame(false);
        spinBox->setDecimals(0);
        spinBox->setRange(0.0, static_cast<double>(std::numeric_limits<unsigned>::max()));
        spinBox->setProperty(EDITOR_KIND, UNSIGNED_EDITOR);
        return spinBox;
    }
    if (type == QMetaType::Float) {
        auto* const spinBox = new RangeCheckedEditor<QDoubleSpinBox>(a_parent);
        spinBox->setFrame(false);
        spinBox->setDecimals(DECIMALS);
        spinBox->setRange(-static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX));
        spinBox->setProperty(EDITOR_KIND, FLOAT_EDITOR);
        return spinBox;
    }
    // As the standard editors are made, but for their range check.
    if (type == QMetaType::Double) {
        auto* const spinBox = new RangeCheckedEditor<QDoubleSpinBox>(a_parent);
        spinBox->setFrame(false);
        spinBox->setRange(-DBL_MAX, DBL_MAX);
        spinBox->setDecimals(DECIMALS);
        return spinBox;
    }
    if (type == QMetaType::Int) {
        auto* const spinBox = new RangeCheckedEditor<QSpinBox>(a_parent);
        spinBox->setFrame(false);
        spinBox->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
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
        static_cast<QDoubleSpinBox*>(a_editor)->setValue(a_index.data(Qt::EditRole).toUInt());
    } else if (kindOf(a_editor) == FLOAT_EDITOR) {
        static_cast<QDoubleSpinBox*>(a_editor)->setValue(a_index.data(Qt::EditRole).toFloat());
    } else {
        QStyledItemDelegate::setEditorData(a_editor, a_index);
    }
    a_editor->setProperty(LOADED_VALUE, editorValue(a_editor));
}

void MasterModelDelegate::setModelData(QWidget* a_editor, QAbstractItemModel* a_model,
                                       QModelIndex const& a_index) const {
    // Qt calls this: what the write raises is shown here.
    CalvoraApp::guard([&]() { writeBack(a_editor, a_model, a_index); });
}

void MasterModelDelegate::writeBack(QWidget* a_editor, QAbstractItemModel* a_model, QModelIndex const& a_index) const {
    // A text the editor cannot take (out of its range, or unfinished) would
    // silently become its last value: it is refused instead.
    auto const* const spinBox = qobject_cast<QAbstractSpinBox const*>(a_editor);
    if (spinBox != nullptr && !spinBox->hasAcceptableInput()) {
        // As the view shows it.
        QLocale locale = a_editor->locale();
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        QString const kept = displayText(a_index.data(Qt::DisplayRole), locale);
        base::raise<base::Exception>((fieldName(a_index) + QStringLiteral(": '") + spinBox->text() +
                                      QStringLiteral("' is not taken, the field holds ") + rangeText(a_editor) +
                                      QStringLiteral("; it stays ") + kept + QLatin1Char('.'))
                                         .toStdString());
    }
    QVariant const value = editorValue(a_editor);
    if (isEnumeration(a_index)) {
        auto* const comboBox = qobject_cast<QComboBox*>(a_editor);
        BASE_ASSERT(comboBox != NULL);
        if (comboBox == nullptr) {
            return;
        }
    }
    if (value == a_editor->property(LOADED_VALUE)) {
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
        if (spinBox != nullptr && (key == Qt::Key_Return || key == Qt::Key_Enter) && !spinBox->hasAcceptableInput()) {
            // Taken as it is, before the spin box would put its last value back.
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
