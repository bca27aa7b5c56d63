#pragma once

#include "common/AppContext.h"

#include <QWidget>

class QPushButton;
class QTextBrowser;
class QUrl;

// The browser and the "เลิก" button of a help window, laid out on `screen`; the button closes it.
QTextBrowser* layOutHelp(QWidget* screen, QPushButton** close);

// The program's own help window: a page of the working folder (the manual, the Thai-font page) shown in
// a browser inside the main window, so that help needs no program of the desktop's.
class THelp final : public QWidget {
    Q_OBJECT
public:
    THelp(AppContext& context, const QString& page, QWidget* parent = nullptr);

    // The window for a page; nullptr after a Thai message naming the file when it is missing.
    static THelp* open(AppContext& context, const QString& page);

    QTextBrowser* Browser = nullptr;
    QPushButton* ButtonClose = nullptr; // "เลิก"

private:
    void follow(const QUrl& link);

    AppContext& m_ctx;
};
