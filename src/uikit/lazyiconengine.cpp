#include "uikit/lazyiconengine.h"

#include <QPainter>

QIcon LazyIconEngine::icon(Maker make) {
    return QIcon(new LazyIconEngine(std::move(make)));
}

LazyIconEngine::LazyIconEngine(Maker make)
    : m_state(std::make_shared<State>(State{std::move(make), {}})) {}

const QIcon &LazyIconEngine::made() {
    if (m_state->make) {
        // Cleared before the call, so an icon whose maker asks for itself is not made twice.
        const Maker make = std::exchange(m_state->make, nullptr);
        m_state->icon = make();
    }
    return m_state->icon;
}

void LazyIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode,
                           QIcon::State state) {
    // The rectangle is already the one the made icon fits (QIcon::paint asked actualSize).
    made().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize LazyIconEngine::actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) {
    return made().actualSize(size, mode, state);
}

QPixmap LazyIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) {
    return made().pixmap(size, 1.0, mode, state);
}

QPixmap LazyIconEngine::scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                                     qreal scale) {
    // `size` is in device pixels here; the made icon takes the logical size and the ratio.
    if (scale <= 0) {
        return made().pixmap(size, 1.0, mode, state);
    }
    return made().pixmap(size / scale, scale, mode, state);
}

void LazyIconEngine::addPixmap(const QPixmap &pixmap, QIcon::Mode mode, QIcon::State state) {
    made();
    m_state->icon.addPixmap(pixmap, mode, state);
}

void LazyIconEngine::addFile(const QString &fileName, const QSize &size, QIcon::Mode mode,
                             QIcon::State state) {
    made();
    m_state->icon.addFile(fileName, size, mode, state);
}

QList<QSize> LazyIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state) {
    return made().availableSizes(mode, state);
}

QString LazyIconEngine::iconName() {
    return made().name();
}

bool LazyIconEngine::isNull() {
    // Asked by every menu and button that only lays out; the icons made here are never null.
    return false;
}

QIconEngine *LazyIconEngine::clone() const {
    // A copy that is about to change (addPixmap on a detached icon) gets its own state.
    auto *copy = new LazyIconEngine(*this);
    copy->m_state = std::make_shared<State>(*m_state);
    return copy;
}
