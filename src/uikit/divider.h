#pragma once

#include <QFrame>
#include <QPalette>

#include <optional>

/// The thin horizontal line between the parts of a window: one pixel in the text colour of the
/// background it stands on, faded, so it follows a light or dark palette. Owned by its parent; GUI
/// thread.
class Divider final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Divider)

public:
    /// How much of the text colour the line takes.
    static constexpr qreal defaultOpacity = 0.15;

    explicit Divider(QWidget *parent = nullptr, qreal opacity = defaultOpacity);
    /// A line in the palette's colour `role` as it is, for a window whose design draws its
    /// dividers in a palette shade (the onboarding's are in Mid).
    Divider(QWidget *parent, QPalette::ColorRole role);

    /// The colour the line is drawn in now.
    QColor color() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_opacity = defaultOpacity;
    std::optional<QPalette::ColorRole> m_role;
};
