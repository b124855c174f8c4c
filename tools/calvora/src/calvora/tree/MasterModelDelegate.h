#pragma once

#include <QStyledItemDelegate>

namespace calvora {

// Shows and edits the values of the workbench's trees: enumerations in a
// drop-down list that commits at every choice, reals with seven decimals,
// unsigned counts up to 4294967295, points in time and durations in fixed
// formats. A number is taken as the strict number reader of every table
// reads it, within the field's own range where its row has one
// (MasterModelItem::setValueRange), else its type's (RangeCheckedEditor); a
// date or time as typed in its format (TypedDateTimeEditor). Any other text
// is kept as typed and, confirmed, refused naming the field, what it takes,
// the text and the value it keeps: the field does not change. An editor
// opens on the value the field holds, also one outside its range, and
// confirmed with nothing typed writes back that value, exactly as the model
// holds it.
class MasterModelDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit MasterModelDelegate(QObject* a_parent = nullptr);

    static QString const& DATE_TIME_DISPLAY_FORMAT();
    static QString const& DURATION_DISPLAY_FORMAT();

    QWidget* createEditor(QWidget* a_parent, QStyleOptionViewItem const& a_option,
                          QModelIndex const& a_index) const override;
    void setEditorData(QWidget* a_editor, QModelIndex const& a_index) const override;
    void setModelData(QWidget* a_editor, QAbstractItemModel* a_model, QModelIndex const& a_index) const override;
    QString displayText(QVariant const& a_value, QLocale const& a_locale) const override;
    // The cell, widened to the editor's own width where the cell is narrower,
    // so that the edited value can be read whole.
    void updateEditorGeometry(QWidget* a_editor, QStyleOptionViewItem const& a_option,
                              QModelIndex const& a_index) const override;

protected:
    // Enter on a text a number, date or time editor cannot take commits it
    // as it is, before the editor would put its last value back.
    bool eventFilter(QObject* a_object, QEvent* a_event) override;

public slots:
    // Commits the sending editor's value.
    void valueEdited();

private:
    void writeBack(QWidget* a_editor, QAbstractItemModel* a_model, QModelIndex const& a_index) const;
};

}  // namespace calvora
