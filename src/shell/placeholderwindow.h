#pragma once

#include <QMainWindow>

/// A minimal stand-in window for a window kind whose own window is not built yet: its title
/// and one line of text. Top-level, deleted on close; GUI thread.
class PlaceholderWindow final : public QMainWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlaceholderWindow)

public:
    PlaceholderWindow(const QString &title, const QString &text, const QSize &size,
                      QWidget *parent = nullptr);
};
