#pragma once

#include "platform/whatsnewentry.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>

class QLabel;
class QPushButton;

/// The sheet that presents what is new in the running version over a window: the entry's
/// title, its features and the "Continue" and "Learn more" buttons. Window-modal, owned by
/// the window it covers; GUI thread.
class WhatsNewSheet final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WhatsNewSheet)

public:
    /// Where the sheet takes its version and entries from and keeps what it has shown.
    struct Configuration {
        /// The running version as text ("M.N.P"); one that does not read so shows nothing.
        QString runningVersion;
        QList<WhatsNewEntry> entries;
        /// The settings file of the shown versions; empty: the application's own settings.
        QString settingsFile;
        /// Hands a page to the desktop; empty: QDesktopServices::openUrl.
        std::function<void(const QUrl &)> openUrl;

        /// The bundle's short version, the program's entries and its own settings.
        static Configuration application();
    };

    WhatsNewSheet(const WhatsNewEntry &entry, std::function<void(const QUrl &)> openUrl,
                  QWidget *parent = nullptr);

    /// Shows the entry that the rule picks for the running version over `window` and records
    /// its version as shown; nothing when no entry is due. When the record cannot be written,
    /// says so once on standard output and shows the entry once in this run. Returns the sheet,
    /// if any.
    static WhatsNewSheet *presentIfDue(QWidget *window, const Configuration &configuration);

    const WhatsNewEntry &entry() const { return m_entry; }
    QPushButton *primaryButton() const { return m_primary; }
    QPushButton *secondaryButton() const { return m_secondary; }

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyColors();
    void openPage();

    WhatsNewEntry m_entry;
    std::function<void(const QUrl &)> m_openUrl;
    QList<QLabel *> m_symbols;
    QList<QLabel *> m_subtitles;
    QPushButton *m_primary = nullptr;
    QPushButton *m_secondary = nullptr;
    bool m_applyingColors = false;
};
