#pragma once

// Test support: the titles of a list of windows, to compare in one assertion.

#include <QList>
#include <QStringList>
#include <QWidget>

inline QStringList titles(const QList<QWidget *> &windows) {
    QStringList list;
    for (QWidget *window : windows) {
        list.append(window->windowTitle());
    }
    return list;
}
