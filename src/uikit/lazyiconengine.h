#pragma once

#include <QIcon>
#include <QIconEngine>

#include <functional>
#include <memory>

/// An icon that is made the first time something draws or measures it: for icons nobody sees
/// in a window's first moment (the items of a closed menu, the menu bar's overflow arrow), so
/// that reading and rendering them stays off the way to the window's first frame. Drawn, it
/// is the icon `make` returns, pixel for pixel. Never null. GUI thread.
class LazyIconEngine final : public QIconEngine {
public:
    using Maker = std::function<QIcon()>;

    /// An icon that calls `make` once, when first needed.
    static QIcon icon(Maker make);

    explicit LazyIconEngine(Maker make);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override;
    void addPixmap(const QPixmap &pixmap, QIcon::Mode mode, QIcon::State state) override;
    void addFile(const QString &fileName, const QSize &size, QIcon::Mode mode,
                 QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QString iconName() override;
    bool isNull() override;
    QIconEngine *clone() const override;

    /// Whether the icon has been made (for tests).
    bool isMade() const { return !m_state->make; }

private:
    // Shared by the copies Qt takes of the icon, so the icon is made once for all of them.
    struct State {
        Maker make;
        QIcon icon;
    };

    LazyIconEngine(const LazyIconEngine &other) = default;
    const QIcon &made();

    std::shared_ptr<State> m_state;
};
