/*
 * Decides whether an action may drop a changed document, asking the user first where needed. The
 * request's changed mark is the window's windowModified flag, raised by
 * MasterModel::requestChanged and lowered by markRequestSaved, while the other two documents keep
 * theirs in their models. The mayLetGoOf methods pass their text and their way of saving to
 * askToSaveChanges, which shows the box and turns the answer into a yes or no.
 */
#include "calvora/shell/ChangeQuestions.h"

#include <utility>

#include <QMessageBox>
#include <QWidget>

#include "calvora/CalvoraApp.h"
#include "calvora/tree/MasterModel.h"
#include "calvora/tree/ObjectiveFunctionModel.h"
#include "calvora/tree/ParametersModel.h"

namespace calvora {

ChangeQuestions::ChangeQuestions(QWidget& a_window, MasterModel& a_masterModel, ParametersModel& a_parametersModel,
                                 ObjectiveFunctionModel& a_objectiveFunctionModel,
                                 std::function<bool()> a_saveRequest)
    : m_window(a_window),
      m_parametersModel(a_parametersModel),
      m_objectiveFunctionModel(a_objectiveFunctionModel),
      m_saveRequest(std::move(a_saveRequest)) {
    // The window is the connection's context and the lambda's sole capture, so the connection ends
    // with the window and does not depend on the lifetime of this object.
    QObject::connect(&a_masterModel, &MasterModel::requestChanged, &a_window,
                     [&a_window]() { a_window.setWindowModified(true); });
}

bool ChangeQuestions::isRequestChanged() const { return m_window.isWindowModified(); }

void ChangeQuestions::markRequestSaved() { m_window.setWindowModified(false); }

bool ChangeQuestions::mayLetGoOfRequest(QString const& a_title) {
    return !isRequestChanged() ||
           askToSaveChanges(a_title,
                            tr("The request has been changed since it was last saved, opened, imported or generated."),
                            m_saveRequest);
}

bool ChangeQuestions::mayLetGoOfParameters(QString const& a_title) {
    return !m_parametersModel.isChanged() ||
           askToSaveChanges(a_title, tr("The parameters have been changed since they were last saved or opened."),
                            [this]() { return m_parametersModel.saveFile(); });
}

bool ChangeQuestions::mayLetGoOfObjectiveFunction(QString const& a_title) {
    return !m_objectiveFunctionModel.isChanged() ||
           askToSaveChanges(a_title,
                            tr("The objective function has been changed since it was last saved or opened."),
                            [this]() { return m_objectiveFunctionModel.saveFile(); });
}

bool ChangeQuestions::mayClose() {
    QString const title = tr("Exit");
    // Cancel at the request's question skips the second one. A request saved at the first stays
    // saved even if the second is then cancelled.
    return mayLetGoOfRequest(title) && mayLetGoOfObjectiveFunction(title);
}

bool ChangeQuestions::askToSaveChanges(QString const& a_title, QString const& a_whatChanged,
                                       std::function<bool()> const& a_save) {
    QMessageBox::StandardButton const answer = QMessageBox::warning(
        &m_window, a_title, a_whatChanged + QLatin1Char('\n') + tr("Do you want to save your changes?"),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Discard) {
        return true;
    }
    if (answer != QMessageBox::Save) {
        return false;
    }
    // The caller goes on only with the document written.
    bool saved = false;
    // When a_save throws, the assignment is not reached, so saved stays false and the caller
    // stops.
    CalvoraApp::guard([&saved, &a_save]() { saved = a_save(); });
    return saved;
}

}  // namespace calvora
