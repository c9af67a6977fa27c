#pragma once

#include "ResultEditRoute.h"
#include "results/ResultFind.h"
#include "widgets/CommandTarget.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <optional>
#include <memory>

class CDlgFillProgress;
class CDlgGridFind;
class CResultData;
class CResultGrid;
class ResultFill;
class ResultGridCommands;
class CResultMessage;
class QStackedWidget;
class QTabBar;

// The lower pane of a query window: a strip of tabs, one message page and one grid page per
// result set that returned rows. Pages live from the fetch that creates them until the next
// fetch of the same window removes them. UI thread only.
class CResultView : public QWidget, public CommandTarget
{
    Q_OBJECT
public:
    explicit CResultView(QWidget *parent = nullptr);
    ~CResultView() override;

    // Where the view's status texts go (the query window's panes).
    using StatusSink = std::function<void(int pane, const QString &text)>;
    void setStatusSink(StatusSink sink) { m_status = std::move(sink); }

    // The tab notifications.
    // A result page (caption "%d": the number of pages before it) with an empty model for
    // the fetch to load.
    std::shared_ptr<CResultData> AddResultPage();
    // The fetch has loaded the page's model: the grid takes its rows.
    void ResultLoaded(const std::shared_ptr<CResultData> &model);
    void AddMessagePageIfNone(); // caption "ﾒｯｾｰｼﾞ"
    void RemoveAllPages();
    void SelectTab(int index);
    void SelectResultPage(int n);
    void SelectMessagePage(int n);

    void AppendMessage(const QString &text);
    void setTotal(int total) { m_total = total; }
    int total() const { return m_total; }

    int pageCount() const { return int(m_pages.size()); }
    int currentIndex() const;
    QString tabCaption(int index) const;
    bool hasMessagePage() const { return !m_messagePageTabs.isEmpty(); }
    CResultMessage *messagePage() const;
    int resultPageCount() const { return int(m_resultPageTabs.size()); }
    CResultGrid *resultGrid(int n) const;
    // The model of the n-th result page, or none.
    std::shared_ptr<CResultData> resultModel(int n) const;
    // The grid of the selected tab, or none.
    CResultGrid *currentGrid() const;
    // The index of the first result page whose model has pending changes, or -1.
    int firstChangedResultPage() const;

    // The settings changed: the message page takes the editor font again.
    void applySettings();

    bool handlesCommand(int id) const override;
    State commandState(int id) const override;
    void runCommand(int id) override;

    // The grid view commands (sorting, hiding and showing, NULL, find and replace, the bulk
    // data set, item sizes, the grid font) run in ResultGridCommands, the editing, copying,
    // statement and export commands in ResultEditRoute; the members below forward to them.

    // 32795: the change script of the grid in front, delivered to an editor.
    void ChangeScriptCommand();

    // The find state of this view: search and replacement texts and options; it survives new
    // results.
    ResultFind::Options &findState();
    // The open find or replace dialog of this view, or none.
    CDlgGridFind *findDialog() const;
    bool isFilling() const;
    // The progress window of a running fill, or none.
    CDlgFillProgress *fillProgress() const;
    // Ends a running fill where it is (the progress window's "キャンセル").
    void CancelFill();
    // The fill settings of this view.
    ResultFill &fill();

    // 32874: the font dialog, then every result grid redrawn with the new grid font.
    static void GridFontCommand(QWidget *parent);
    static void ApplyGridFontToAll();

    // Message boxes and questions of the commands; replaceable for tests. The handler gets
    // the icon (QMessageBox::Icon) and the buttons and returns the button pressed.
    using BoxHandler = std::function<int(QWidget *parent, const QString &text, int icon,
                                         int buttons)>;
    static void setBoxHandler(BoxHandler handler);
    // The function dialog; replaceable for tests. True with the text when confirmed.
    using FunctionAsker = ResultEditRoute::FunctionAsker;
    static void setFunctionAsker(FunctionAsker asker);
    // The entries the jump dialog is confirmed with instead of being shown; for tests.
    static std::optional<std::pair<int, int>> &gotoAnswer();
    // The file the export commands write instead of asking with the save dialog; for tests.
    static std::optional<QString> &exportPathAnswer();

Q_SIGNALS:
    // The right mouse button on a result grid, at a global position: the main window shows the
    // grid's context menu of its own commands.
    void gridContextMenuRequested(const QPoint &globalPos);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The command classes show their messages and redraw after edits through the view.
    friend class ResultEditRoute;
    friend class ResultGridCommands;

    void addPage(QWidget *page, const QString &caption, bool isMessage);
    void rebuildIndexLists();
    void showSelected(int index);
    void status(int pane, const QString &text);
    int box(const QString &text, int icon, int buttons = 0x400 /* Ok */);
    void afterEdit(CResultGrid *grid, bool rowsChanged);

    QTabBar *m_tabs;
    QStackedWidget *m_stack;
    QList<QWidget *> m_pages;
    QList<int> m_resultPageTabs;
    QList<int> m_messagePageTabs;
    int m_total = 0;
    StatusSink m_status;
    bool m_removing = false;
    std::unique_ptr<ResultGridCommands> m_gridCommands;
    std::unique_ptr<ResultEditRoute> m_editRoute;
};
