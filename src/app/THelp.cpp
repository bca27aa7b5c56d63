/*
 * Shows a local page in a window and decides in follow where a clicked link goes: HTML files load
 * in the same browser, other local files go to the desktop's program, and addresses that are not
 * local go to QDesktopServices. layOutHelp supplies only the layout and the closing button; the
 * handling of links is added by THelp.
 */
#include "app/THelp.h"

#include "app/ScreenHelpers.h"
#include "common/ScreenTable.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

// screen must not have a layout yet, since the outer one is installed on it here. Both widgets are
// its children and are deleted with it.
QTextBrowser* layOutHelp(QWidget* screen, QPushButton** close)
{
    auto* browser = new QTextBrowser(screen);
    browser->setObjectName(QStringLiteral("Browser"));
    browser->setMinimumSize(720, 480);
    auto* button = new QPushButton(QStringLiteral("เลิก"), screen);
    button->setObjectName(QStringLiteral("ButtonClose"));
    auto* bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(button);
    auto* main = new QVBoxLayout(screen);
    main->addWidget(browser);
    main->addLayout(bar);
    QObject::connect(button, &QPushButton::clicked, screen, [screen] { closeScreen(screen); });
    *close = button;
    return browser;
}

THelp::THelp(AppContext& context, const QString& page, QWidget* parent) : QWidget(parent), m_ctx(context)
{
    setObjectName(QStringLiteral("THelp"));
    Browser = layOutHelp(this, &ButtonClose);
    // Otherwise the browser would also load clicked links itself, including those that follow
    // sends elsewhere.
    Browser->setOpenLinks(false);
    connect(Browser, &QTextBrowser::anchorClicked, this, &THelp::follow);
    Browser->setSource(QUrl::fromLocalFile(QFileInfo(page).absoluteFilePath()));
    const QString title = Browser->documentTitle();
    setWindowTitle(QStringLiteral(" ") + (title.isEmpty() ? QFileInfo(page).fileName() : title));
}

THelp* THelp::open(AppContext& context, const QString& page)
{
    if (!QFileInfo(page).isFile()) {
        context.dialogs.info(QStringLiteral("ไม่พบแฟ้ม %1").arg(QDir::toNativeSeparators(page)));
        return nullptr;
    }
    // Made without a parent, so the caller has to place it in a window or delete it.
    return new THelp(context, page);
}

void THelp::follow(const QUrl& link)
{
    // A relative link is resolved against the page being shown: "b.html#x" on /help/a.html becomes
    // /help/b.html#x. toLocalFile() drops the "#x", so the tests below see just the file, while
    // setSource still gets the anchor.
    const QUrl target = Browser->source().resolved(link);
    if (!target.isLocalFile()) {
        // A web address: the desktop's browser, as no page of the program's own.
        QDesktopServices::openUrl(target);
        return;
    }
    const QString suffix = QFileInfo(target.toLocalFile()).suffix().toLower();
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm")) {
        if (QFileInfo::exists(target.toLocalFile()))
            Browser->setSource(target);
        else
            m_ctx.dialogs.info(QStringLiteral("ไม่พบแฟ้ม %1").arg(QDir::toNativeSeparators(target.toLocalFile())));
        return;
    }
    // A video or another file the browser cannot show.
    ScreenHelp::openWithDesktop(m_ctx, target.toLocalFile());
}
