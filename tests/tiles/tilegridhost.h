#pragma once

#include "engine/appmodel.h"
#include "engine/tilerow.h"
#include "shell/tilegrid.h"
#include "storage/alertqueue.h"
#include "storage/preferencesmodel.h"
#include "tiles/tileview.h"
#include "uikit/palette.h"

#include <QLinearGradient>
#include <QList>
#include <QPainter>
#include <QWidget>

/// A stand-in for the shell's tile window in tests: the window's gradient with its tile grid,
/// one TileView per tile, laid out again whenever the controller's rows change.
class TileGridHost final : public QWidget {
public:
    TileGridHost(AppModel *appModel, PreferencesModel *preferences)
        : m_appModel(appModel)
        , m_grid(new TileGrid(
              [appModel, preferences](const TileModelPtr &tile, int row, QWidget *parent) {
                  return new TileView(tile, appModel, preferences, row, parent);
              },
              this)) {
        QObject::connect(m_grid, &TileGrid::rebuilt, this,
                         [this] { setFixedSize(m_grid->size()); });
        QObject::connect(appModel, &AppModel::tilesChanged, this,
                         [this] { m_grid->setRows(m_appModel->tiles()); });
        m_grid->setRows(appModel->tiles());
    }

    /// The views on screen (a replaced view lingers, hidden, until it is deleted).
    QList<TileView *> tileViews() const {
        QList<TileView *> views;
        for (TileView *view : m_grid->findChildren<TileView *>()) {
            if (!view->isHidden()) {
                views.append(view);
            }
        }
        return views;
    }

    TileView *viewFor(const TileModel *tile) const {
        for (TileView *view : tileViews()) {
            if (view->model().get() == tile) {
                return view;
            }
        }
        return nullptr;
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, Palette::tilePink());
        gradient.setColorAt(1, Palette::tilePurple());
        painter.fillRect(rect(), gradient);
    }

private:
    AppModel *m_appModel;
    TileGrid *m_grid;
};
