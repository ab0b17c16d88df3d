/*
 * Ties a check box to one bool field of the general preferences: a click goes through write, and
 * updatedChanged redraws the box from the store.
 */
#include "settings/generalbinding.h"

#include "storage/localizable.h"
#include "storage/preferencesmodel.h"

#include <QCheckBox>
#include <QPointer>
#include <QSignalBlocker>

void GeneralBinding::write(PreferencesModel *preferences,
                           const std::function<void(GeneralPreferences &)> &edit) {
    if (!preferences) {
        return;
    }
    GeneralPreferences record = preferences->generalStorage();
    edit(record);
    preferences->setGeneral(record);
}

QCheckBox *GeneralBinding::toggle(const QString &key, PreferencesModel *preferences,
                                  bool GeneralPreferences::*field, QWidget *parent) {
    auto *box = new QCheckBox(Localizable::string(key), parent);
    box->setObjectName(key);
    // Both lambdas hold this guarded pointer by value. If the store is destroyed first it turns
    // null, and write then does nothing.
    QPointer<PreferencesModel> store(preferences);
    const auto show = [box, store, field] {
        const QSignalBlocker blocker(box);
        box->setChecked(store ? store->generalStorage().*field : GeneralPreferences().*field);
    };
    show();
    if (store) {
        // With the box as context, the connection ends when the box is destroyed, so show never
        // touches a dead widget.
        QObject::connect(store, &PreferencesModel::updatedChanged, box, show);
    }
    QObject::connect(box, &QCheckBox::clicked, box, [store, field](bool checked) {
        write(store, [&](GeneralPreferences &record) { record.*field = checked; });
    });
    return box;
}
