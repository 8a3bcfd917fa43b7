#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// What one row of a master list shows, filled by the screen's controller from a record.
struct RecordRowValues {
    // The record's "_id": what "Edit Data" opens.
    QString id;
    // Bold, one line, shrinking to fit.
    QString title;
    // Lines under the title, one line each, in order.
    QStringList lines;
    // Prices shown on one line after the other lines, each after a price-tag symbol (already formatted).
    QStringList prices;
    // A telephone number shown under the lines as a small button with a phone symbol; a press calls it. None: no
    // button.
    QString phone;
    // The picture's media URL; an empty one shows the initials of `title` instead.
    QUrl picture;
    // The trailing "Edit Data" button.
    bool showEdit = true;
    // A tap on the row itself opens the edit form too.
    bool tapEdits = false;
    // Tight spacing between the lines (rows of three lines).
    bool dense = false;
    friend bool operator==(const RecordRowValues &, const RecordRowValues &) = default;
};
