/*
 * Builds a grid of check boxes and two limit controls, and keeps the limits and the open tile
 * windows in step with the stored general record. A step of a limit is not shown directly: it
 * writes the record, the model's change signal leads to showStored, and that shows what was really
 * stored. The model and the app are held by QPointer, so either may be absent or go away while the
 * view lives.
 */
#include "settings/generalview.h"

#include "settings/generalbinding.h"
#include "settings/limitcontrol.h"
#include "settings/settingsstyle.h"
#include "shell/tileapp.h"
#include "storage/localizable.h"
#include "storage/preferencesmodel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

GeneralView::GeneralView(PreferencesModel *preferences, TileApp *app, QWidget *parent)
    : QWidget(parent)
    , m_preferences(preferences)
    , m_app(app) {

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(20);
    grid->setVerticalSpacing(10);
    grid->setColumnMinimumWidth(0, 100);
    grid->setColumnMinimumWidth(1, 80);
    grid->setColumnStretch(0, 1);

    // Captures by reference, which is sound only because the lambda is used up inside this
    // constructor.
    const auto toggle = [&](const QString &key, bool GeneralPreferences::*field) {
        return GeneralBinding::toggle(key, preferences, field, this);
    };
    grid->addWidget(toggle(QStringLiteral("DisplayOnTop"), &GeneralPreferences::showOnTop), 0, 0);
    grid->addWidget(toggle(QStringLiteral("ReopenOnTop"), &GeneralPreferences::focusReopenedWindow),
                    1, 0);
    grid->addWidget(toggle(QStringLiteral("ShowDefaultTile"), &GeneralPreferences::showDefaultTile),
                    2, 0);

    auto *persist = new QVBoxLayout;
    persist->setSpacing(4);
    persist->addWidget(
        toggle(QStringLiteral("PersistEachAppLayout"), &GeneralPreferences::persistTilesPerApp));
    persist->addWidget(
        SettingsStyle::note(QStringLiteral("PersistEachAppLayoutDescription"), this));
    grid->addLayout(persist, 3, 0);

    const auto label = [this](const QString &key) {
        auto *text = new QLabel(Localizable::string(key), this);
        text->setObjectName(key);
        text->setWordWrap(true);
        return text;
    };
    // Made after the toggles, so that Tab reaches them in the order they stand.
    m_rows = new LimitControl(minimumRows, maximumRows, this);
    m_columns = new LimitControl(minimumColumns, maximumColumns, this);
    m_rows->setObjectName(QStringLiteral("MaximumRowsControl"));
    m_columns->setObjectName(QStringLiteral("MaximumColumnsControl"));
    // The visible captions are separate labels, so each control carries the same text as its own
    // accessible name.
    m_rows->setAccessibleName(Localizable::string(QStringLiteral("MaximumRows")));
    m_columns->setAccessibleName(Localizable::string(QStringLiteral("MaximumColumns")));
    grid->addWidget(label(QStringLiteral("MaximumRows")), 4, 0);
    grid->addWidget(m_rows, 4, 1);
    grid->addWidget(label(QStringLiteral("MaximumColumns")), 5, 0);
    grid->addWidget(m_columns, 5, 1);

    // The grid's two columns stay within 100–500 and 80–150 points and sit in the middle of a
    // wide window.
    auto *gridHolder = new QWidget(this);
    // Installing the grid moves the controls, made as children of this view, under the holder,
    // whose limit of 670 points then bounds both columns together.
    gridHolder->setLayout(grid);
    gridHolder->setMaximumWidth(500 + 20 + 150);
    auto *centred = new QHBoxLayout;
    centred->addStretch(0);
    // Only the holder has a stretch factor, so it grows first. Once it reaches 670 points the two
    // empty stretches share the rest, for example 100 points on each side when 870 are available.
    centred->addWidget(gridHolder, 1);
    centred->addStretch(0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(SettingsStyle::padding, SettingsStyle::padding + 10,
                               SettingsStyle::padding, SettingsStyle::padding);
    layout->addLayout(centred);
    layout->addStretch();
    setMinimumHeight(300);

    // The control still shows the old number here; it changes only when showStored passes it the
    // stored one.
    connect(m_rows, &LimitControl::stepRequested, this, [this](qint64 value) {
        GeneralBinding::write(m_preferences,
                              [value](GeneralPreferences &record) { record.maximumRows = value; });
    });
    connect(m_columns, &LimitControl::stepRequested, this, [this](qint64 value) {
        GeneralBinding::write(
            m_preferences, [value](GeneralPreferences &record) { record.maximumColumns = value; });
    });
    if (m_preferences) {
        connect(m_preferences, &PreferencesModel::updatedChanged, this, &GeneralView::showStored);
        // Taken before the first showStored: with a stored false, the member's initial true would
        // otherwise look like a change and restyle the windows just because the tab was built.
        m_shownOnTop = m_preferences->generalStorage().showOnTop;
    }
    showStored();
}

// Without a model this shows the defaults of GeneralPreferences. setValue emits no request, so
// showing the record cannot start another write.
void GeneralView::showStored() {
    const GeneralPreferences record =
        m_preferences ? m_preferences->generalStorage() : GeneralPreferences();
    m_rows->setValue(record.maximumRows);
    m_columns->setValue(record.maximumColumns);
    // Restyle only when the stored flag really changed: a write that failed leaves the windows
    // as they are, and a flag changed by anyone else restyles them too.
    if (record.showOnTop != m_shownOnTop) {
        m_shownOnTop = record.showOnTop;
        if (m_app) {
            m_app->applyWindowStyle(m_preferences->generalStorage().showOnTop,
                                    QStringLiteral("Tile"));
        }
    }
}
