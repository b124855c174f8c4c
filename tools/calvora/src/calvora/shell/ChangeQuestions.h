#pragma once

#include <functional>

#include <QCoreApplication>
#include <QString>

class QWidget;

namespace calvora {

class MasterModel;
class ObjectiveFunctionModel;
class ParametersModel;

// The questions before a changed document is let go of: the request of the
// Explorer and the documents of the Edit Parameters and Edit ObjectiveFunction
// docks. Each question is a Save / Discard / Cancel box over the window, titled
// after the action that would let go of the document.
//
// The request counts as changed from any change of it (an edit, a Tools
// entry, a new seed) until it is marked saved; the window's title shows it
// (windowModified). Comparing it with the one saved would take longer than an
// edit may on a request of thousands of jobs.
class ChangeQuestions {
    Q_DECLARE_TR_FUNCTIONS(ChangeQuestions)

public:
    // a_saveRequest saves the request as Save Request does, answering whether
    // it wrote it (false when its dialog was cancelled); it may throw.
    ChangeQuestions(QWidget& a_window, MasterModel& a_masterModel, ParametersModel& a_parametersModel,
                    ObjectiveFunctionModel& a_objectiveFunctionModel, std::function<bool()> a_saveRequest);
    ChangeQuestions(ChangeQuestions const&) = delete;
    ChangeQuestions& operator=(ChangeQuestions const&) = delete;

    bool isRequestChanged() const;
    // The request shown has just been written, opened, imported or generated.
    void markRequestSaved();

    // True when the caller may go on: the document is unchanged, or the
    // answer was Discard, or Save wrote it. Cancel, and a save that was
    // cancelled or failed (its error shown), answer false.
    bool mayLetGoOfRequest(QString const& a_title);
    // The docks' documents are saved through their docks' Save buttons.
    bool mayLetGoOfParameters(QString const& a_title);
    bool mayLetGoOfObjectiveFunction(QString const& a_title);
    // Before the window closes: the request, then the objective function, one
    // question each; the state file keeps the parameter set with its change.
    bool mayClose();

private:
    // a_whatChanged names the document; a_save saves it, answering whether it wrote it.
    bool askToSaveChanges(QString const& a_title, QString const& a_whatChanged, std::function<bool()> const& a_save);

    QWidget& m_window;
    ParametersModel& m_parametersModel;
    ObjectiveFunctionModel& m_objectiveFunctionModel;
    std::function<bool()> const m_saveRequest;
};

}  // namespace calvora
