#pragma once

#include "engine/autocapturegroup.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class QCheckBox;
class QGridLayout;

/// One auto-capture group in the Automatic tiles list: its check box, its description and its
/// examples two to a line, closed by two dividers. The check box only reports the user's
/// click; the list shows the stored state. Owned by the group list; GUI thread.
class GroupRow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GroupRow)

public:
    /// `toggled` is called with the group's id and the state the user clicked.
    GroupRow(const AutoCaptureGroup &group, std::function<void(const QString &, bool)> toggled,
             QWidget *parent = nullptr);

    const QString &groupId() const { return m_id; }
    /// Shows the stored state; reports nothing.
    void setChecked(bool enabled);

    QCheckBox *checkBox() const { return m_check; }
    /// The part that carries the tooltip: the description and the examples.
    QWidget *body() const { return m_body; }
    QGridLayout *examplesGrid() const { return m_examples; }

    /// The examples in consecutive pairs (positions 0 and 1, 2 and 3, …); an odd last one
    /// stands alone, and no examples give no pairs.
    static QList<QStringList> exampleChunks(const QStringList &examples);
    /// "ExampleMatches", ": ", two line feeds, then each example after two spaces on a line.
    static QString tooltipText(const QStringList &examples);

private:
    QString m_id;
    QCheckBox *m_check;
    QWidget *m_body;
    QGridLayout *m_examples;
};
