#pragma once

#include "documents/DocumentStore.h"

#include <array>

class DocumentScreen;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSqlQueryModel;
class QTableView;
class QWidget;

// The document screen's two search pages: the documents of its series (by number, date, name or house)
// and the parties to choose while adding or editing. A part of DocumentScreen, which derives from it
// so that the named controls stay the screen's own.
class DocumentSearchPages {
public:
    // Document search page.
    QTableView* SearchGrid = nullptr;
    QGroupBox* SearchBy = nullptr;               // "  ค้นหาโดย  "
    std::array<QRadioButton*, 4> SearchRadios{}; // number, date, name, house
    QLabel* SearchCaption = nullptr;
    QLineEdit* SearchText = nullptr;
    QPushButton* SearchBack = nullptr; // "กลับรายการหลัก"

    // Party search page.
    QTableView* PartyGrid = nullptr;
    QRadioButton* PartyByCode = nullptr;
    QRadioButton* PartyByName = nullptr;
    QLineEdit* PartyText = nullptr;
    QPushButton* PartyUse = nullptr;    // "ใช้ข้อมูลนี้"
    QPushButton* PartyCancel = nullptr; // "ยกเลิก"

protected:
    DocumentSearchPages() = default;
    ~DocumentSearchPages() = default;

    QWidget* buildSearchPage(QWidget* parent);
    QWidget* buildPartyPage(QWidget* parent);
    // The captions of the purchase screen's pages, and the column each page starts on.
    void showSearchKind(bool purchase);

    void openSearch();
    void openPartySearch();

private:
    DocumentScreen& owner();
    void searchListChanged();
    void searchEntered();
    void searchRowChosen();
    void searchBack();
    DocumentStore::SearchColumn searchColumn() const;
    void partyListEntered();
    void partyUse();

    QSqlQueryModel* m_search = nullptr;
    QSqlQueryModel* m_parties = nullptr;
};
