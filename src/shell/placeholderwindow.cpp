/*
 * Shows a centred, wrapped text in a main window that frees itself on close, so an instance has to
 * be created with new.
 */
#include "shell/placeholderwindow.h"

#include <QLabel>

PlaceholderWindow::PlaceholderWindow(const QString &title, const QString &text, const QSize &size,
                                     QWidget *parent)
    : QMainWindow(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    auto *label = new QLabel(text, this);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setMargin(16);
    setCentralWidget(label);
    resize(size);
}
