#pragma once

#include <QWidget>

/// A holder that outlines one child (a settings list) with a 1-point border in the named colour
/// "ControlOuterSelection", in the highlight colour while the child has the keyboard focus.
/// Owned by its tab; GUI thread.
class OutlinedFrame final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OutlinedFrame)

public:
    /// Takes `content` as its only child, inset by the border.
    explicit OutlinedFrame(QWidget *content, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    /// The colour of the border.
    static QColor borderColor();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_content;
};
