#include "shell/recentlist.h"

#include "shell/recentitemview.h"
#include "storage/localizable.h"
#include "storage/recentitem.h"
#include "uikit/lazyiconengine.h"

#include <QMenu>

#include <algorithm>

RecentList::RecentList(QMenu *fileMenu, Hooks hooks)
    : QObject(fileMenu)
    , m_menu(new QMenu(Localizable::string(u"Recent"_qs), fileMenu))
    , m_hooks(std::move(hooks)) {
    fileMenu->addMenu(m_menu);
    connect(fileMenu, &QMenu::aboutToShow, this, &RecentList::rebuild);
    // Sets the entry's visibility before the File menu is opened for the first time.
    rebuild();
}

QAction *RecentList::menuAction() const {
    return m_menu->menuAction();
}

void RecentList::rebuild() {
    m_menu->clear();
    const QStringList names = m_hooks.names ? m_hooks.names() : QStringList{};
    m_menu->menuAction()->setVisible(!names.isEmpty());
    if (names.isEmpty()) {
        return;
    }
    // The menu shows what the list keeps, however many names a damaged list hands over.
    for (const QString &name :
         names.first(std::min(names.size(), qsizetype(RecentItem::maximumCount)))) {
        // A path can hold "&"; keep it from turning into a mnemonic.
        QString label = name;
        label.replace(u'&', u"&&"_qs);
        // The symbol is rendered when the menu opens, not each time the list is rebuilt.
        QAction *item = m_menu->addAction(
            LazyIconEngine::icon([name] { return RecentItemView::symbolIcon(name); }), label);
        item->setData(name);
        item->setToolTip(RecentItemView::toolTipText(name));
        connect(item, &QAction::triggered, this, [this, name] {
            if (m_hooks.openRecent) {
                m_hooks.openRecent(name);
            }
        });
    }
    m_menu->addSeparator();
    QAction *clear = m_menu->addAction(Localizable::string(u"Clear Menu"_qs));
    connect(clear, &QAction::triggered, this, [this] {
        if (m_hooks.clear) {
            m_hooks.clear();
        }
        rebuild();
    });
}
