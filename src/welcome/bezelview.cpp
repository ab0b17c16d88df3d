#include "welcome/bezelview.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QSvgRenderer>

namespace {

QSvgRenderer &frame() {
    static QSvgRenderer renderer(QStringLiteral(":/images/mac-frame.svg"));
    return renderer;
}

class FramePainter final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        frame().render(&painter, QRectF(rect()));
    }
};

} // namespace

BezelView::BezelView(QWidget *parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
    // The shadow belongs to the drawing alone, so it is an effect on an inner painter; an
    // effect on this widget would also shadow anything later laid over it as a child.
    auto *painter = new FramePainter(this);
    painter->setGeometry(QRect(QPoint(shadowMargin, shadowMargin), frameSize()));
    auto *shadow = new QGraphicsDropShadowEffect(painter);
    shadow->setColor(QColor::fromRgbF(0, 0, 0, 0.33F));
    shadow->setBlurRadius(10);
    shadow->setOffset(3, 3);
    painter->setGraphicsEffect(shadow);
}

QSize BezelView::frameSize() {
    const QSizeF image = frame().defaultSize();
    if (image.isEmpty()) {
        return {frameWidth, frameWidth};
    }
    return {frameWidth, qRound(frameWidth * image.height() / image.width())};
}

QSize BezelView::sizeHint() const {
    return frameSize() + QSize(2 * shadowMargin, 2 * shadowMargin);
}

void BezelView::moveFrameTo(const QPoint &topLeft) {
    move(topLeft - QPoint(shadowMargin, shadowMargin));
}
