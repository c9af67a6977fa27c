#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// The tab strip of open query windows: one tab per window, in the order the windows were
// first shown, the active one selected. Tabs lie in one row, or in several rows when the
// strip is more than twice as high as a tab. UI thread only.
class CTabFilelist : public QWidget
{
    Q_OBJECT
public:
    explicit CTabFilelist(QWidget *parent = nullptr);

    // present = true: adds the window's tab (or renews its text) and selects it;
    // present = false: removes it.
    void Update(QObject *window, const QString &title, bool present);
    int count() const { return int(m_items.size()); }
    QString tabText(int index) const;
    QObject *tabWindow(int index) const;
    int currentIndex() const { return m_current; }
    int indexOf(QObject *window) const;
    int tabAt(const QPoint &pos) const;
    // Whether the tabs lie in several rows now.
    bool isMultiRow() const;
    int tabHeight() const;
    QRect tabRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The user picked a tab (click, or the right button before the menu).
    void tabSelected(QObject *window);
    void tabDoubleClicked(QObject *window);
    void contextMenuRequested(QObject *window, const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Item
    {
        QString title;
        QPointer<QObject> window;
        int width = 0;
    };
    void layOut() const;
    void ensureLayout() const;
    void select(int index);
    int tabWidth(const QString &title) const;

    QList<Item> m_items;
    mutable QList<QRect> m_rects;
    mutable QSize m_layoutSize;
    int m_current = -1;
};
