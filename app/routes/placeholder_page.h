#pragma once

#include <QWidget>

// A screen that is not in the application yet: its name and a sentence on what it will be, so the menus that open
// it already work.
class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    PlaceholderPage(const QString &screen, const QString &description, QWidget *parent = nullptr);

    QString screen() const { return m_screen; }

private:
    QString m_screen;
};
