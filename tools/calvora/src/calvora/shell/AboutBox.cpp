/*
 * Composes the texts of the about box and shows them in a modal QMessageBox; exec fetches both
 * texts anew each time it runs.
 */
#include "calvora/shell/AboutBox.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <QMessageBox>

#include "calvora/shell/BuildInformation.h"

namespace calvora {

QString AboutBox::getText() { return QString("Scheduler Version: ") + CALVORA_VERSION; }

QString AboutBox::getInformativeText() {
    // one line each, UTF-8
    std::vector<std::string> authors{"The Calvora project\n"};
    std::random_device seed;
    std::shuffle(authors.begin(), authors.end(), std::mt19937(seed()));
    std::string text = "Authors:\n";
    // Each entry brings its own line break, so the loop adds none.
    for (std::string const& author : authors) {
        text += author;
    }
    // The CALVORA_ names must be macros for string literals, as the compiler joins them with the
    // texts between them into one literal.
    text += "\nBuild:\n" CALVORA_BUILD_SYSTEM "\n" CALVORA_BUILD_TIME "\n\nCMake Version:\n" CALVORA_CMAKE_VERSION
            "\n\nCompiler:\n" CALVORA_COMPILER "\n\nGit Revision:\n" CALVORA_GIT_REVISION;
    return QString::fromStdString(text);
}

void AboutBox::exec() {
    QMessageBox box;
    box.setText(getText());
    box.setInformativeText(getInformativeText());
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

}  // namespace calvora
