#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

class PreferencesModel;
class QCheckBox;
class QScrollArea;

/// The step that chooses which automatic tile groups may create tiles: one check box per
/// group with its examples, each click stored at once through the preferences. Made and owned
/// by the onboarding window's step switch; the preferences outlive it; GUI thread.
class AutoGroupsStepView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AutoGroupsStepView)

public:
    /// `preferences` may be null: the step then lists no groups.
    explicit AutoGroupsStepView(PreferencesModel *preferences, QWidget *parent = nullptr);

    /// Gives the group list the height left when the whole step, `width` wide, may be
    /// `height` high; the list scrolls within it.
    void fitListTo(int width, int height);

    /// The check box of group `id`, or null.
    QCheckBox *checkBox(const QString &id) const { return m_boxes.value(id); }

private:
    void refresh();
    static void colorLabel(QCheckBox *box);

    QPointer<PreferencesModel> m_preferences;
    QHash<QString, QCheckBox *> m_boxes;
    QScrollArea *m_listArea = nullptr;
};
