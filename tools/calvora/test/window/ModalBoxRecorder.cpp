/*
 * Filters the events of the whole application to note each message box as it is shown and to close
 * it without a user. The filter copies the box's contents and takes the next queued answer at
 * once, but leaves the click to a zero timer, so that exec() is already running when the box
 * closes.
 */
#include "ModalBoxRecorder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace calvora::test {

ModalBoxRecorder::ModalBoxRecorder() { qApp->installEventFilter(this); }

ModalBoxRecorder::~ModalBoxRecorder() { qApp->removeEventFilter(this); }

QString ModalBoxRecorder::describe() const {
    QString text;
    for (Box const& box : m_boxes) {
        text += box.title + QStringLiteral(": ") + box.text + QLatin1Char('\n');
    }
    return text;
}

bool ModalBoxRecorder::eventFilter(QObject* a_watched, QEvent* a_event) {
    if (a_event->type() == QEvent::Show) {
        if (auto* const box = qobject_cast<QMessageBox*>(a_watched)) {
            m_boxes.push_back({box->windowTitle(), box->text(), box->icon()});
            QMessageBox::StandardButton answer = QMessageBox::NoButton;
            if (!answers.empty()) {
                answer = answers.front();
                answers.pop_front();
            }
            // Closed from the box's own event loop, once it runs.
            QPointer<QMessageBox> const target(box);
            QTimer::singleShot(0, box, [target, answer]() {
                if (target == nullptr) {
                    return;
                }
                // A queued answer the box has no button for gives null here and falls through to
                // the escape button, then the first button, then reject().
                QAbstractButton* button = answer != QMessageBox::NoButton ? target->button(answer) : nullptr;
                if (button == nullptr) {
                    button = target->escapeButton();
                }
                if (button == nullptr && !target->buttons().isEmpty()) {
                    button = target->buttons().first();
                }
                if (button != nullptr) {
                    button->click();
                } else {
                    target->reject();
                }
            });
        }
    }
    // The base class returns false, so the box still receives its Show event.
    return QObject::eventFilter(a_watched, a_event);
}

}  // namespace calvora::test
