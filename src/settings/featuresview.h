#pragma once

#include <QWidget>

class PreferencesModel;

/// The Features tab: reading signpost intervals from the journal and showing simulator apps,
/// one card each. A change writes the whole general record and takes effect when a log source
/// is next started. Owned by the settings window; GUI thread.
class FeaturesView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeaturesView)

public:
    explicit FeaturesView(PreferencesModel *preferences, QWidget *parent = nullptr);
};
