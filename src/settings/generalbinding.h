#pragma once

#include "storage/generalpreferences.h"

#include <QString>

#include <functional>

class PreferencesModel;
class QCheckBox;
class QWidget;

/// How the settings tabs edit the general preferences: every change reads the whole stored
/// record, changes one field and writes the whole record back; every control shows the stored
/// record again after each write, so a write that failed shows the old value. Plain
/// functions; GUI thread.
namespace GeneralBinding {

/// Reads the record, lets `edit` change it and writes it back (nothing without a store).
void write(PreferencesModel *preferences, const std::function<void(GeneralPreferences &)> &edit);
/// A check box labelled with the text of `key` (also its object name) for `field`. Only the
/// user's clicks write; showing the stored value never does.
QCheckBox *toggle(const QString &key, PreferencesModel *preferences,
                  bool GeneralPreferences::*field, QWidget *parent);

} // namespace GeneralBinding
