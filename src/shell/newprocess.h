#pragma once

#include "platform/runningapps.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QFrame;

/// The New App picker's content: a name field with suggestions from the running processes,
/// Cancel and Create. Made anew for each showing by the window kind "process"; GUI thread.
class NewProcess final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NewProcess)

public:
    using OpenTileWindow = std::function<void(const QString &name, bool activate)>;

    static constexpr int contentWidth = 400;
    static constexpr int contentHeight = 210;

    explicit NewProcess(OpenTileWindow openTileWindow,
                        RunningApps::Source source = RunningApps::procSource(),
                        QWidget *parent = nullptr);

    QString processName() const;
    bool instructionsVisible() const { return m_instructionsVisible; }
    QStringList runningApps() const { return m_runningApps; }
    QStringList matches() const { return m_matches; }
    QLineEdit *nameField() const { return m_field; }
    QPushButton *createButton() const { return m_create; }
    QPushButton *cancelButton() const { return m_cancel; }
    QLabel *instructions() const { return m_instructions; }
    QFrame *suggestionList() const { return m_suggestions; }

    /// Reads the running processes; runs when the picker is shown.
    void loadRunningApps();
    /// Closes the key window.
    void cancel();
    /// With a typed name: closes the key window, then asks for its tile window on the next turn.
    void create();
    /// A suggestion: closes the key window and asks for its tile window at once.
    void pick(const QString &name);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void nameChanged(const QString &name);
    void showSuggestions();

    OpenTileWindow m_openTileWindow;
    RunningApps::Source m_source;
    bool m_instructionsVisible = true;
    bool m_loaded = false;
    QStringList m_runningApps;
    QStringList m_matches;
    QLineEdit *m_field;
    QLabel *m_instructions;
    QFrame *m_suggestions;
    QVBoxLayout *m_suggestionRows;
    QPushButton *m_cancel;
    QPushButton *m_create;
};
