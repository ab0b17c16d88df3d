#pragma once

#include <QAbstractButton>
#include <QIcon>
#include <QString>

#include <functional>

/// The one-line row of a process name or log-file path that runs an action with the name when
/// clicked; used by the recent lists and the New App picker's suggestions. GUI thread; owned
/// by the list that shows it.
class RecentItemView final : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecentItemView)

public:
    using Action = std::function<void(const QString &name)>;

    RecentItemView(const QString &name, bool isRunning, int verticalSpacing, bool showIcon,
                   Action action, QWidget *parent = nullptr);

    QString name() const { return m_name; }
    bool isRunning() const { return m_isRunning; }
    bool showIcon() const { return m_showIcon; }
    bool isHovering() const { return m_isHovering; }
    /// Whether the row draws its focus mark: it has the focus and the keyboard brought it.
    bool showsFocusMark() const { return hasFocus() && m_focusMark; }

    /// The symbol a row shows for `name`: "doc" for a log-file path (beginning with "/"),
    /// otherwise "macwindow".
    static QString symbolName(const QString &name);
    /// That symbol drawn in gray, for menus and rows.
    static QIcon symbolIcon(const QString &name);
    /// The tooltip that shows `name` verbatim, also when it looks like mark-up.
    static QString toolTipText(const QString &name);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QString m_name;
    bool m_isRunning;
    int m_verticalSpacing;
    bool m_showIcon;
    Action m_action;
    bool m_isHovering = false;
    bool m_focusMark = false;
};
