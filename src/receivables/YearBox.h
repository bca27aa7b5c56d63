#pragma once

#include "receivables/DebtorTable.h"

#include <QComboBox>
#include <QDate>

// The year box of the debtor-table screens (ComboBox1): editable, 2555 onwards to at least next year
// (Buddhist era), the first year chosen.
inline QComboBox* makeYearBox(QWidget* parent, const QDate& today)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("ComboBox1"));
    box->setEditable(true);
    box->addItems(DebtorTable::yearChoices(today.year() + 543));
    box->setCurrentIndex(0);
    return box;
}

// The house box of the debtor-table screens (ComboBox2): editable, the given houses, the first chosen.
inline QComboBox* makeHouseBox(QWidget* parent, const QStringList& houses, int minimumWidth)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("ComboBox2"));
    box->setEditable(true);
    box->setMinimumWidth(minimumWidth);
    box->addItems(houses);
    if (box->count() > 0)
        box->setCurrentIndex(0);
    return box;
}
