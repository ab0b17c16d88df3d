#pragma once

#include "engine/tilecolor.h"
#include "storage/appsettings.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class PreferencesColorButton;
class PreferencesModel;
class QCheckBox;
class QLabel;
class SymbolButton;

/// The settings of one stored app under the Apps list: whether automatic tiles may be created
/// in its windows and its default tile colour. Bound to one entry of the store's apps list by
/// position; every change replaces that entry, which stores the list at once. Owned by the
/// Apps tab; GUI thread.
class AppSettingsView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppSettingsView)

public:
    explicit AppSettingsView(PreferencesModel *preferences, QWidget *parent = nullptr);

    /// Binds the pane to the entry at `index` of the apps list and shows it.
    void bind(qsizetype index);
    qsizetype boundIndex() const { return m_index; }
    /// The bound entry as stored now; none when the binding no longer holds.
    std::optional<AppSettings> app() const;

    QLabel *nameLabel() const { return m_name; }
    QCheckBox *autoGroupsToggle() const { return m_autoGroups; }
    const QList<PreferencesColorButton *> &swatches() const { return m_swatches; }
    SymbolButton *clearButton() const { return m_clear; }

private:
    void write(const std::function<void(AppSettings &)> &edit);
    void showApp();

    QPointer<PreferencesModel> m_preferences;
    qsizetype m_index = -1;
    QString m_boundName;
    QLabel *m_name;
    QCheckBox *m_autoGroups;
    QList<PreferencesColorButton *> m_swatches;
    SymbolButton *m_clear;
};
