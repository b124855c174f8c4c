/*
 * Stands in for the user at the workbench's file dialogs. While a scope object lives, the chooser
 * installed through FileChooser::setInstance is the scripted one, whose three overrides pass their
 * question to answer(). A test pushes its paths through the scope before it triggers the action,
 * and can read the recorded questions afterwards.
 */
#pragma once
// A scripted file chooser for the workbench's tests.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QString>

#include "calvora/FileChooser.h"

namespace calvora::test {

// Answers the workbench's file questions from a script and records what was
// asked; more questions than answers fail the test.
class ScriptedChooser : public FileChooser {
public:
    struct Question {
        std::string kind;
        QString caption;
        QString directory;
        QString filter;
        QFileDialog::Options options;
    };

    QString getOpenFileName(QWidget*, QString const& a_caption, QString const& a_directory,
                            QString const& a_filter) override {
        return answer({"open", a_caption, a_directory, a_filter, {}});
    }
    QString getSaveFileName(QWidget*, QString const& a_caption, QString const& a_directory,
                            QString const& a_filter) override {
        return answer({"save", a_caption, a_directory, a_filter, {}});
    }
    QString getExistingDirectory(QWidget*, QString const& a_caption, QString const& a_directory,
                                 QFileDialog::Options a_options) override {
        return answer({"directory", a_caption, a_directory, QString(), a_options});
    }

    // One queue serves all kinds of question: with "a" and "b" pushed, an open and then a save
    // question get "a" and "b".
    std::deque<QString> answers;  // a null string cancels
    std::vector<Question> asked;

private:
    QString answer(Question a_question) {
        // Recorded before the check, so an unexpected question is in the record too and the
        // failure message can quote its caption.
        asked.push_back(std::move(a_question));
        if (answers.empty()) {
            // Doesn't throw or end the test by itself; the caller goes on with a null string, as
            // after a cancel.
            ADD_FAILURE() << "unexpected question " << asked.back().caption.toStdString();
            return QString();
        }
        QString const name = answers.front();
        answers.pop_front();
        return name;
    }
};

// Installs a scripted chooser for the lifetime of the object.
class ScriptedChooserScope {
public:
    ScriptedChooserScope() : m_chooser(std::make_shared<ScriptedChooser>()) {
        m_previous = FileChooser::setInstance(m_chooser);
    }
    ~ScriptedChooserScope() { FileChooser::setInstance(m_previous); }
    // A copy would put the previous chooser back a second time, when it ends.
    ScriptedChooserScope(ScriptedChooserScope const&) = delete;
    ScriptedChooserScope& operator=(ScriptedChooserScope const&) = delete;

    ScriptedChooser& operator*() const { return *m_chooser; }
    ScriptedChooser* operator->() const { return m_chooser.get(); }

private:
    std::shared_ptr<ScriptedChooser> m_chooser;
    std::shared_ptr<FileChooser> m_previous;
};

}  // namespace calvora::test
