#include "printing/Report.h"

#include <QStringList>

const PlacedItem* ReportPage::find(const QString& name) const
{
    for (const PlacedItem& item : items)
        if (item.name == name)
            return &item;
    return nullptr;
}

const PlacedItem* ReportPage::findText(const QString& text) const
{
    for (const PlacedItem& item : items)
        if (item.kind == ItemKind::Text && item.text == text)
            return &item;
    return nullptr;
}

QStringList ReportPage::texts() const
{
    QStringList out;
    for (const PlacedItem& item : items)
        if (item.kind == ItemKind::Text)
            out << item.text;
    return out;
}

QStringList Report::texts() const
{
    QStringList out;
    for (const ReportPage& p : pages)
        out << p.texts();
    return out;
}
