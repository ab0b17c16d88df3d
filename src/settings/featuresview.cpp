/*
 * Builds a column of cards, each a check box for one general preference with an optional note
 * under it. GeneralBinding::toggle does the loading, saving and refreshing, so the view keeps no
 * pointers of its own and leaves the widgets to their Qt parent.
 */
#include "settings/featuresview.h"

#include "settings/generalbinding.h"
#include "settings/settingsstyle.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

FeaturesView::FeaturesView(PreferencesModel *preferences, QWidget *parent)
    : QWidget(parent) {
    // One column, at most 500 points wide, so the note wraps within it.
    auto *cards = new QWidget(this);
    cards->setMinimumWidth(100);
    cards->setMaximumWidth(500);
    auto *column = new QVBoxLayout(cards);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    // The member pointer picks the field the box edits; an empty noteKey leaves the note out.
    const auto card = [&](const QString &key, bool GeneralPreferences::*field,
                          const QString &noteKey) {
        auto *box = new QVBoxLayout;
        // The cards stand apart by a padding above each but the first.
        box->setContentsMargins(0, column->count() > 0 ? SettingsStyle::padding : 0, 0, 0);
        box->setSpacing(6);
        box->addWidget(GeneralBinding::toggle(key, preferences, field, cards));
        if (!noteKey.isEmpty()) {
            box->addWidget(SettingsStyle::note(noteKey, cards));
        }
        // Added last, so column->count() above is still 0 for the first card and 1 for the second.
        column->addLayout(box);
    };
    card(QStringLiteral("EnableSignposts"), &GeneralPreferences::enableSignpostData,
         QStringLiteral("EnableSignpostsDescription"));
    card(QStringLiteral("ShowSimulatorApps"), &GeneralPreferences::displaySimulatorApps, {});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(SettingsStyle::padding, SettingsStyle::padding + 10,
                               SettingsStyle::padding, SettingsStyle::padding);
    auto *leading = new QHBoxLayout;
    // Once the cards reach their maximum width, the stretch after them takes the rest and holds
    // them at the leading edge.
    leading->addWidget(cards, 1);
    leading->addStretch(0);
    layout->addLayout(leading);
    layout->addStretch();
    setMinimumHeight(300);
}
