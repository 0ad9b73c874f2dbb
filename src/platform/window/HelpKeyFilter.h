#pragma once
// The toolkit's own dialogs (message boxes, file dialogs) take F1 as the program's windows do:
// while one of them is up, F1 in it asks the main window for the help.
#include <QObject>

class QWidget;

namespace NPlatform {

class CHelpKeyFilter : public QObject {
public:
    explicit CHelpKeyFilter(QWidget& dialog);
    ~CHelpKeyFilter() override;
    CHelpKeyFilter(const CHelpKeyFilter&) = delete;
    CHelpKeyFilter& operator=(const CHelpKeyFilter&) = delete;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_dialog;
};

} // namespace NPlatform
