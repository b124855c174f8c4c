#pragma once

#include <memory>

#include <QDialog>

class Ui_LicenseWindow;

namespace calvora {

// A modal dialog with the notice of the outside libraries and resources and
// their licence texts, in a fixed-pitch font.
class LicenseWindow : public QDialog {
    Q_OBJECT

public:
    explicit LicenseWindow(QWidget* a_parent = nullptr);
    ~LicenseWindow() override;

private:
    std::unique_ptr<Ui_LicenseWindow> m_ui;
};

}  // namespace calvora
