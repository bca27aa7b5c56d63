/*
 * Builds and runs two pages of the document screen: one looks up a document of the series on
 * screen, the other picks the party for a document. Each page loads a query model into a grid, and
 * a radio button decides which column the text box is compared with. Clicking a row just copies
 * its value into the text box; the choice takes effect in searchBack or partyUse, which hand it to
 * the screen. Mode, connection, series and page stack belong to the screen and are reached through
 * owner(). openSearch disables the toolbar and searchBack enables it again, so the two must stay
 * paired.
 */
#include "documents/DocumentSearchPages.h"
#include "data/Connection.h"
#include "data/Sql.h"

#include "documents/DocumentNumber.h"
#include "documents/DocumentScreen.h"
#include "documents/DocumentWidgets.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace DocumentWidgets;

// The downcast is unchecked, so it holds only while this object is the base part of a
// DocumentScreen. Friendship declared there opens the screen's private members to the methods
// here.
DocumentScreen& DocumentSearchPages::owner()
{
    return static_cast<DocumentScreen&>(*this);
}

QWidget* DocumentSearchPages::buildSearchPage(QWidget* parent)
{
    m_search = new QSqlQueryModel(parent);
    auto* w = new QWidget(parent);
    auto* l = new QHBoxLayout(w);
    SearchGrid = makeGrid(w, QStringLiteral("SearchGrid"));
    SearchGrid->setModel(m_search);
    l->addWidget(SearchGrid, 3);
    auto* side = new QVBoxLayout;
    SearchBy = new QGroupBox(QStringLiteral("  ค้นหาโดย  "), w);
    SearchBy->setObjectName(QStringLiteral("SearchBy"));
    auto* r = new QVBoxLayout(SearchBy);
    const QStringList names{QStringLiteral("เลขใบสำคัญ"), QStringLiteral("วันที่"), QStringLiteral("ชื่อ"),
                            QStringLiteral("บ้านเลขที่")};
    // The index ties three things together: radio i stands for SearchColumn(i) and for column i of
    // the result. Reordering the names means reordering the enum and the queries' columns too.
    for (int i = 0; i < 4; ++i) {
        SearchRadios[size_t(i)] = new QRadioButton(names.at(i), SearchBy);
        SearchRadios[size_t(i)]->setObjectName(QStringLiteral("SearchRadio%1").arg(i + 1));
        r->addWidget(SearchRadios[size_t(i)]);
    }
    side->addWidget(SearchBy);
    SearchCaption = new QLabel(w);
    SearchCaption->setObjectName(QStringLiteral("SearchCaption"));
    side->addWidget(SearchCaption);
    SearchText = field(w, QStringLiteral("SearchText"), 100);
    side->addWidget(SearchText);
    SearchBack = button(w, QStringLiteral("SearchBack"), QStringLiteral("กลับรายการหลัก"));
    side->addWidget(SearchBack);
    side->addStretch();
    l->addLayout(side, 1);

    // This class is no QObject, so the screen serves as the context object: the connections end
    // when it is destroyed, before a lambda could use a dead this.
    QObject* screen = &owner();
    for (QRadioButton* radio : SearchRadios)
        QObject::connect(radio, &QRadioButton::toggled, screen, [this](bool on) {
            // Changing the choice toggles two radios, one off and one on; reacting to the one
            // turned on loads the list once.
            if (on)
                searchListChanged();
        });
    QObject::connect(SearchText, &QLineEdit::returnPressed, screen, [this] { searchEntered(); });
    QObject::connect(SearchGrid, &QTableView::clicked, screen, [this] { searchRowChosen(); });
    QObject::connect(SearchGrid, &QTableView::activated, screen, [this] { searchRowChosen(); });
    QObject::connect(SearchBack, &QPushButton::clicked, screen, [this] { searchBack(); });
    return w;
}

QWidget* DocumentSearchPages::buildPartyPage(QWidget* parent)
{
    m_parties = new QSqlQueryModel(parent);
    auto* w = new QWidget(parent);
    auto* l = new QHBoxLayout(w);
    PartyGrid = makeGrid(w, QStringLiteral("PartyGrid"));
    PartyGrid->setModel(m_parties);
    l->addWidget(PartyGrid, 3);
    auto* side = new QVBoxLayout;
    auto* by = new QGroupBox(QStringLiteral("ค้นหาโดย"), w);
    auto* r = new QVBoxLayout(by);
    PartyByCode = new QRadioButton(QStringLiteral("บ้านเลขที่"), by);
    PartyByCode->setObjectName(QStringLiteral("PartyByCode"));
    PartyByName = new QRadioButton(QStringLiteral("ชื่อเจ้าบ้าน"), by);
    PartyByName->setObjectName(QStringLiteral("PartyByName"));
    PartyByCode->setChecked(true);
    r->addWidget(PartyByCode);
    r->addWidget(PartyByName);
    side->addWidget(by);
    PartyText = field(w, QStringLiteral("PartyText"), 100);
    side->addWidget(PartyText);
    PartyUse = button(w, QStringLiteral("PartyUse"), QStringLiteral("ใช้ข้อมูลนี้"));
    PartyCancel = button(w, QStringLiteral("PartyCancel"), QStringLiteral("ยกเลิก"));
    side->addWidget(PartyUse);
    side->addWidget(PartyCancel);
    side->addStretch();
    l->addLayout(side, 1);

    DocumentScreen* screen = &owner();
    // Copies the code or the name, whichever radio is checked. partyUse later compares the text
    // with the same column to recognise the picked row.
    const auto chooseParty = [this](const QModelIndex& i) {
        PartyText->setText(m_parties->record(i.row()).value(PartyByCode->isChecked() ? 0 : 1).toString());
    };
    QObject::connect(PartyText, &QLineEdit::returnPressed, screen, [this] { partyListEntered(); });
    QObject::connect(PartyGrid, &QTableView::clicked, screen, chooseParty);
    QObject::connect(PartyGrid, &QTableView::activated, screen, chooseParty);
    QObject::connect(PartyUse, &QPushButton::clicked, screen, [this] { partyUse(); });
    // Leaves without calling takeParty, so the party chosen earlier stays.
    QObject::connect(PartyCancel, &QPushButton::clicked, screen, [screen] {
        screen->Pages->setCurrentIndex(MainPage);
        screen->Edit2->setFocus();
    });
    return w;
}

// Needs both pages built, as it touches widgets of each. Checking a radio fires its toggled
// handler and so searchListChanged, which returns at once while the connection is closed or the
// series is unset.
void DocumentSearchPages::showSearchKind(bool purchase)
{
    if (purchase) {
        SearchRadios[3]->hide();
        SearchRadios[0]->setChecked(true);
        PartyByCode->setText(QStringLiteral("รหัส"));
        PartyByName->setText(QStringLiteral("ชื่อ"));
    } else {
        SearchRadios[3]->setChecked(true);
    }
}

DocumentStore::SearchColumn DocumentSearchPages::searchColumn() const
{
    for (int i = 0; i < 4; ++i)
        if (SearchRadios[size_t(i)]->isChecked())
            return DocumentStore::SearchColumn(i);
    // Reached while no radio is checked, as before showSearchKind has run.
    return DocumentStore::SearchColumn::Number;
}

void DocumentSearchPages::openSearch()
{
    DocumentScreen& screen = owner();
    if (screen.m_mode != kNormal)
        return;
    screen.m_toolbar->setEnabled(false);
    screen.Pages->setCurrentIndex(SearchPage);
    // Opening the page toggles no radio, and searchBack emptied the model, so the list has to be
    // loaded explicitly.
    searchListChanged();
    SearchText->setFocus();
}

void DocumentSearchPages::searchListChanged()
{
    DocumentScreen& screen = owner();
    if (!screen.m_conn.isOpen() || screen.m_seriesKey.isEmpty())
        return;
    const DocumentStore::SearchColumn c = searchColumn();
    // QSqlQueryModel may fetch rows in batches, and rowCount() counts just those fetched. The row
    // loop in searchEntered depends on the complete list being loaded here.
    loadWhole(m_search, DocumentStore::searchList(screen.m_conn.db(), screen.m_kind, screen.m_seriesKey, c));
    setHeaders(m_search,
               {QStringLiteral("เลขใบสำคัญ"), QStringLiteral("วันที่"), QStringLiteral("ชื่อ"), QStringLiteral("บ้านเลขที่")});
    switch (c) {
    case DocumentStore::SearchColumn::Number:
        SearchCaption->setText(QStringLiteral("ค้นหาเลขใบสำคัญ"));
        break;
    case DocumentStore::SearchColumn::Date:
        SearchCaption->setText(QStringLiteral("ค้นหาวันที่ใบสำคัญ"));
        break;
    case DocumentStore::SearchColumn::Name:
        SearchCaption->setText(QStringLiteral("ค้นหาชื่อลูกค้า"));
        break;
    case DocumentStore::SearchColumn::House:
        SearchCaption->setText(QStringLiteral("ค้นหาบ้านเลขที่"));
        break;
    }
    SearchGrid->resizeColumnsToContents();
}

// Purchases look through the loaded list; fee collection replaces the list with the result of a
// new query. That query is given the kind but no series key, which is why searchBack checks the
// series of the chosen number.
void DocumentSearchPages::searchEntered()
{
    DocumentScreen& screen = owner();
    const QString text = SearchText->text().trimmed();
    const DocumentStore::SearchColumn c = searchColumn();
    if (screen.m_purchase) {
        // The purchase list is not queried again: it moves to the first row that begins with the text.
        const int column = int(c);
        for (int row = 0; row < m_search->rowCount(); ++row) {
            const QString v = m_search->record(row).value(column).toString();
            // A case-sensitive prefix test: "ab" stops at "abc" but passes over "Abc". Empty text
            // matches the first row.
            if (v.startsWith(text)) {
                SearchGrid->selectRow(row);
                SearchText->setText(v);
                return;
            }
        }
        return;
    }
    loadWhole(m_search, DocumentStore::searchMatches(screen.m_conn.db(), screen.m_kind, c, text));
    setHeaders(m_search,
               {QStringLiteral("เลขใบสำคัญ"), QStringLiteral("วันที่"), QStringLiteral("ชื่อ"), QStringLiteral("บ้านเลขที่")});
    // Selects the last match for searchBack to pick up; the text stays as typed, unlike in the
    // purchase branch.
    if (m_search->rowCount() > 0)
        SearchGrid->selectRow(m_search->rowCount() - 1);
}

void DocumentSearchPages::searchRowChosen()
{
    const QModelIndex i = SearchGrid->currentIndex();
    if (!i.isValid())
        return;
    SearchText->setText(m_search->record(i.row()).value(int(searchColumn())).toString());
}

// Without a current row, or with a number from another series, the document already on screen
// stays. The model is cleared last because the number is read from it.
void DocumentSearchPages::searchBack()
{
    DocumentScreen& screen = owner();
    const QModelIndex i = SearchGrid->currentIndex();
    if (i.isValid()) {
        // The chosen row's own number, when it is a document of this screen's series.
        const QString number = m_search->record(i.row()).value(0).toString();
        if (DocumentNumber::seriesOf(number) == screen.m_seriesKey)
            screen.showDocument(number);
    }
    screen.m_toolbar->setEnabled(true);
    screen.Pages->setCurrentIndex(MainPage);
    m_search->clear();
}

void DocumentSearchPages::openPartySearch()
{
    DocumentScreen& screen = owner();
    loadWhole(m_parties, DocumentStore::partyList(screen.m_conn.db(), screen.m_purchase));
    setHeaders(m_parties, screen.m_purchase ? QStringList{QStringLiteral("รหัส"), QStringLiteral("ชื่อ")}
                                            : QStringList{QStringLiteral("บ้านเลขที่"), QStringLiteral("ชื่อเจ้าบ้าน")});
    PartyText->clear();
    screen.Pages->setCurrentIndex(PartyPage);
    PartyText->setFocus();
}

// Selects the first row whose value begins with the text, but leaves the text as typed. With "12"
// typed and "12/3" selected, partyUse finds text and row unequal and looks up "12" itself.
void DocumentSearchPages::partyListEntered()
{
    const QString text = PartyText->text().trimmed();
    const int column = PartyByCode->isChecked() ? 0 : 1;
    for (int row = 0; row < m_parties->rowCount(); ++row) {
        if (m_parties->record(row).value(column).toString().startsWith(text)) {
            PartyGrid->selectRow(row);
            return;
        }
    }
}

void DocumentSearchPages::partyUse()
{
    DocumentScreen& screen = owner();
    const QString text = PartyText->text().trimmed();
    std::optional<Party> p;
    // Created ahead of the lookups so that it covers their reads.
    const Sql::ReadWatch read(screen.m_conn.db());
    const QModelIndex i = PartyGrid->currentIndex();
    const int column = PartyByCode->isChecked() ? 0 : 1;
    // The row chosen in the list, by its key; otherwise the party the text names.
    if (i.isValid() && m_parties->record(i.row()).value(column).toString() == text) {
        // Column 0 is the key even when searching by name. If two rows share a name under codes 12
        // and 15, picking the second yields 15, which a lookup by name could not guarantee.
        const QString key = m_parties->record(i.row()).value(0).toString();
        p = screen.m_purchase ? DocumentStore::supplier(screen.m_conn.db(), key)
                              : DocumentStore::resident(screen.m_conn.db(), key);
    } else if (!text.isEmpty()) {
        // A code goes to the lookup as typed, while a name may be just its beginning. Empty text
        // with no matching row skips both and ends in the not-found message.
        p = column == 0 ? (screen.m_purchase ? DocumentStore::supplier(screen.m_conn.db(), text)
                                             : DocumentStore::resident(screen.m_conn.db(), text))
                        : DocumentStore::partyByNamePrefix(screen.m_conn.db(), screen.m_purchase, text);
    }
    // Tested before the not-found case, since a failed read also leaves p empty and would
    // otherwise be reported as an unknown party and clear Edit2.
    if (!p && read.serverAway()) { // the search page stays, with what was typed
        screen.m_ctx.dialogs.info(Connection::serverAwayMessage());
        return;
    }
    screen.Pages->setCurrentIndex(MainPage);
    if (!p) {
        screen.m_ctx.dialogs.info(QStringLiteral("ไม่พบ รหัสลูกค้านี้.."));
        screen.Edit2->clear();
        screen.Edit2->setFocus();
        return;
    }
    // Both returns above have ruled out an empty p, so the dereference holds.
    screen.takeParty(*p);
    screen.DBEdit1->setFocus();
}
