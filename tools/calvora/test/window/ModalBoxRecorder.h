#pragma once

#include <deque>
#include <vector>

#include <QMessageBox>
#include <QObject>
#include <QString>

namespace calvora::test {

// Records every message box that is shown while it lives (title, text,
// icon) and closes it at once through its escape button (or its only
// button), so code that shows modal boxes runs on without a user. A box
// shown while answers are queued is closed through the first of them instead.
// Other windows are left alone. Use on the user-interface thread.
class ModalBoxRecorder : public QObject {
public:
    struct Box {
        QString title;
        QString text;
        QMessageBox::Icon icon;
    };

    ModalBoxRecorder();
    ~ModalBoxRecorder() override;

    std::vector<Box> const& boxes() const { return m_boxes; }
    // Titles and texts as "title: text" lines, for failure messages.
    QString describe() const;
    void clear() { m_boxes.clear(); }

    // The buttons that close the next boxes, in order.
    std::deque<QMessageBox::StandardButton> answers;

protected:
    bool eventFilter(QObject* a_watched, QEvent* a_event) override;

private:
    std::vector<Box> m_boxes;
};

}  // namespace calvora::test
