#include "shell/messageboxalertpresenter.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

MessageBoxAlertPresenter::MessageBoxAlertPresenter(QObject *parent)
    : QObject(parent) {}

void MessageBoxAlertPresenter::present(const Alert &alert, std::function<void(int button)> done) {
    auto *box = new QMessageBox;
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(alert.title());
    box->setText(alert.title());
    box->setInformativeText(alert.message());
    QList<QAbstractButton *> buttons;
    for (const QString &title : alert.buttonTitles()) {
        buttons.append(box->addButton(title, QMessageBox::AcceptRole));
    }
    if (!buttons.isEmpty()) {
        box->setDefaultButton(qobject_cast<QPushButton *>(buttons.constFirst()));
    }
    // Not exec(): a nested event loop here would run every other queued item inside the
    // dialog, quitting included. The answer comes back through `finished`.
    connect(box, &QMessageBox::finished, this, [box, buttons, done = std::move(done)] {
        done(int(buttons.indexOf(box->clickedButton())));
    });
    box->open();
}
